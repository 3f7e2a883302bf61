// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

// Names for the result's sheets that every output format takes: at most 31 characters (the
// .xlsx and .xls limit), none of []*?:/\, no apostrophe at either end, never empty.
class SheetNames
{
public:
    static QString fit(const QString& text);
    // `name`, or, where it is taken, "name (2)", "name (3)"..., each cut to fit.
    static QString unique(const QString& name, const std::function<bool(const QString&)>& taken);
};
