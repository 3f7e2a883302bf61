// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/FormulasAsValues.h"

#include <QStringList>

// Adds up formula cells by the reason they arrived as values, and words the counts as one line. A
// new reason needs its place in the sum here, in total() and in note(), or the line's number and
// its reasons part ways.
FormulasAsValues& FormulasAsValues::operator+=(const FormulasAsValues& more)
{
    moment += more.moment;
    elsewhere += more.elsewhere;
    moved += more.moved;
    cut += more.cut;
    parted += more.parted;
    leftOut += more.leftOut;
    return *this;
}

// With moved 2 and leftOut 1 the line says 3 formula cells and ends in "(2 gave another result
// where they landed, 1 read a row left out)"; reasons counting zero are skipped.
QString FormulasAsValues::note(const QString& path) const
{
    QStringList why;
    const auto reason = [&why](int count, const char* one, const char* many) {
        if (count > 0)
            why << QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
    };
    reason(moment, "depends on the moment", "depend on the moment");
    reason(elsewhere, "reads another sheet or file", "read another sheet or file");
    reason(moved, "gave another result where it landed", "gave another result where they landed");
    reason(cut, "was part of an array formula cut by the header rows left out",
           "were part of array formulas cut by the header rows left out");
    reason(parted, "was part of an array formula whose columns their headers moved apart",
           "were part of array formulas whose columns their headers moved apart");
    reason(leftOut, "read a row left out", "read rows left out");
    const QString head =
        total() == 1
            ? QStringLiteral("\"%1\": 1 formula cell arrived as the value it had in the file")
                  .arg(path)
            : QStringLiteral("\"%1\": %2 formula cells arrived as the values they had in the file")
                  .arg(path)
                  .arg(total());
    // Both texts go in with one arg call, so a "%2" within head is not taken for the reasons'
    // place.
    return QStringLiteral("%1 (%2)").arg(head, why.join(QStringLiteral(", ")));
}
