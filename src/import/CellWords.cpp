// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/CellWords.h"

#include "import/CellErrors.h"
#include "import/Uno.h"

// Turns positions counted from 0 and cell values into the words used in messages; a value is tried
// as an error, then a text, then a number.
QString CellWords::column(sal_Int32 column)
{
    QString name;
    // These names have no zero digit, hence the n - 1: column 27 starts with n = 28, which gives
    // B, then n = 1 puts A in front, for "AB".
    for (sal_Int32 n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString CellWords::place(sal_Int32 column, sal_Int32 row)
{
    return CellWords::column(column) + QString::number(row + 1);
}

QString CellWords::shown(const css::uno::Any& value)
{
    // An error stands as its code, which would read as a number.
    if (CellErrors::isError(value))
        return CellErrors::shown(value);
    rtl::OUString text;
    if (value >>= text)
        return QStringLiteral("\"%1\"").arg(Uno::str(text));
    double number = 0;
    // 17 significant digits keep any two different doubles apart in the text.
    if (value >>= number)
        return QString::number(number, 'g', 17);
    return QStringLiteral("no value");
}
