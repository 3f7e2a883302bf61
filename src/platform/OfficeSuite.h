// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether the office suite that does all spreadsheet work is present on this machine.
class OfficeSuite
{
public:
    virtual ~OfficeSuite() = default;
    virtual bool isInstalled() = 0;
};
