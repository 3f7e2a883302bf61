// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Formula cells that arrived as the values they had in their file, counted by why: the user
// is told which formulas were given up and what made their results unsafe to keep live.
struct FormulasAsValues
{
    int moment = 0;    // they depend on the moment (RAND, NOW...)
    int elsewhere = 0; // they read another sheet or another file
    int moved = 0;     // where they landed they gave another result (they read their own
                       // place, cells outside their block, a whole column)
    int cut = 0;       // they were part of an array formula that header rows left out cut
    int parted = 0;    // they were part of an array formula whose columns matched headers
                       // moved apart
    int leftOut = 0;   // they read rows left out (blank ones, repeats)

    int total() const { return moment + elsewhere + moved + cut + parted + leftOut; }
    FormulasAsValues& operator+=(const FormulasAsValues& more);
    // `"path": 3 formula cells arrived as the values they had in the file (2 …, 1 …)`.
    QString note(const QString& path) const;
};
