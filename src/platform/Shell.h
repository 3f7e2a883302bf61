// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The desktop around the program: opening a document or address with its default
// handler, and ending the program at once.
class Shell
{
public:
    virtual ~Shell() = default;

    // Result not examined by any caller; failures are silent.
    virtual void open(const QString& document) = 0;
    // Ends the process immediately: no handler runs afterwards, nothing is saved.
    virtual void endProgram() = 0;
};
