// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/NameOrder.h"

#include <QFile>

#include <algorithm>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

// Sorts file or folder names in the order asked for, and turns the words for the orders into their
// kinds. naturalLess weighs runs of digits as numbers through naturalCompare and leaves ties to
// byName, which ends with an exact comparison, so two different names never count as equal. The
// folder is used by the Modified order alone, which reads each file's time from it.
bool byName(const QString& a, const QString& b)
{
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

// A run of digits from `at`: its end, and where its leading zeros end.
std::pair<qsizetype, qsizetype> digitRun(const QString& s, qsizetype at)
{
    // For "x007y" from 1, the zeros end at 3 and the run at 4. A run of zeros alone has no
    // significant digits, which makes it the smallest number.
    qsizetype significant = at;
    while (significant < s.size() && s[significant] == QLatin1Char('0'))
        ++significant;
    qsizetype end = significant;
    while (end < s.size() && s[end].isDigit())
        ++end;
    return {end, significant};
}

// Negative, zero or positive as `a` comes before, with or after `b` by their numbers and
// folded characters.
int naturalCompare(const QString& a, const QString& b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    // The same numbers written with more leading zeros come later, once all else is equal.
    int zeros = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const auto [endA, fromA] = digitRun(a, i);
            const auto [endB, fromB] = digitRun(b, j);
            // More significant digits write a larger number; as many, the first that differs.
            if (endA - fromA != endB - fromB)
                return endA - fromA < endB - fromB ? -1 : 1;
            // Runs of equal length are compared as text, never converted, so a number of any
            // length cannot overflow.
            const int digits = QStringView(a)
                                   .mid(fromA, endA - fromA)
                                   .compare(QStringView(b).mid(fromB, endB - fromB));
            if (digits != 0)
                return digits;
            // The first difference decides: "a01b2" comes after "a1b02".
            if (zeros == 0 && fromA - i != fromB - j)
                zeros = fromA - i < fromB - j ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        const char32_t x = a[i].toCaseFolded().unicode();
        const char32_t y = b[j].toCaseFolded().unicode();
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    // A name that continues comes after one that ends, and this outweighs the zeros: "a01" comes
    // before "a1b".
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return zeros;
}

qint64 modifiedNs(const QByteArray& folder, const QString& name)
{
    struct stat st = {};
    // A link gives its target's time. A file that cannot be examined counts as 0, so it sorts
    // ahead of those changed after 1970.
    if (stat((folder + '/' + QFile::encodeName(name)).constData(), &st) != 0)
        return 0;
    return qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

} // namespace

bool NameOrder::naturalLess(const QString& a, const QString& b)
{
    const int natural = naturalCompare(a, b);
    // "File1" and "file1" tie in naturalCompare; byName then puts the capital first.
    return natural != 0 ? natural < 0 : byName(a, b);
}

void NameOrder::sort(QStringList& names, Kind kind, const QByteArray& folder, bool files)
{
    switch (kind) {
    case Name:
        std::sort(names.begin(), names.end(), byName);
        return;
    case Listed:
        return;
    case Modified:
        if (files) {
            // Times are read once, before sorting: a file changed during the sort could otherwise
            // give std::sort contradictory answers.
            std::vector<std::pair<qint64, QString>> timed;
            timed.reserve(size_t(names.size()));
            for (const QString& name : std::as_const(names))
                timed.emplace_back(modifiedNs(folder, name), name);
            std::sort(timed.begin(), timed.end(), [](const auto& x, const auto& y) {
                return x.first != y.first ? x.first < y.first : naturalLess(x.second, y.second);
            });
            names.clear();
            for (auto& [time, name] : timed)
                names << std::move(name);
            return;
        }
        [[fallthrough]];
    case Natural:
        std::sort(names.begin(), names.end(), naturalLess);
        return;
    }
}

std::optional<NameOrder::Kind> NameOrder::named(const QString& word)
{
    // Words must match exactly, case included. "none" is an order of its own, Listed, while an
    // unknown word gives no kind at all.
    if (word == QLatin1String("name"))
        return Name;
    if (word == QLatin1String("natural"))
        return Natural;
    if (word == QLatin1String("modified"))
        return Modified;
    if (word == QLatin1String("none"))
        return Listed;
    return std::nullopt;
}
