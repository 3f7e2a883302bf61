// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/OfficeSuite.h"

#include <QString>

// Locates the office without starting it, which keeps start-up fast.
class LibreOfficeSuite : public OfficeSuite
{
public:
    explicit LibreOfficeSuite(QString soffice = defaultProgram()) : m_soffice(std::move(soffice)) {}
    bool isInstalled() override;
    static QString defaultProgram();

private:
    QString m_soffice;
};
