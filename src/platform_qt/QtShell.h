// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Shell.h"

// Hands documents to Qt's desktop services and ends the process with status 0.
class QtShell : public Shell
{
public:
    void open(const QString& document) override;
    [[noreturn]] void endProgram() override;
};
