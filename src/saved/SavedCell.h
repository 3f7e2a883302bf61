// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// One cell as a saved file holds it: what a reader of the file finds there, in the file's
// own terms (a boolean is the number 1 or 0, a date the days since 30 December 1899).
struct SavedCell
{
    enum class Kind { Empty, Number, Text, Error };
    // What a number's format makes of it, as far as every format can tell: an .ods says
    // no more than this of a number's format without its style's every detail.
    enum class Shown : unsigned char { Plain, Percent, Currency, Date, Time, Boolean };

    int sheet = 0; // in the file's order
    int row = 0;
    int column = 0;
    Kind kind = Kind::Empty;
    double number = 0;
    QString text; // a text, or an error's name ("#DIV/0!")
    bool formula = false;
    Shown shown = Shown::Plain; // for a number
};
