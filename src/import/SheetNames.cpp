// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SheetNames.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {
constexpr qsizetype Longest = 31;

QStringList wordsOf(const QString& file)
{
    // Words and the separators after them, so that what is left joins back as it was.
    static const QRegularExpression word(QStringLiteral("[^ _.-]+[ _.-]*"));
    QStringList words;
    // Only the last extension is dropped: "Q1 north.v2.xlsx" gives "Q1 ", "north." and "v2".
    // Separators before the first word belong to no match and are lost.
    auto match = word.globalMatch(QFileInfo(file).completeBaseName());
    while (match.hasNext())
        words << match.next().captured();
    return words;
}
} // namespace

QString SheetNames::fit(const QString& text)
{
    QString name;
    for (const QChar c : text)
        if (!QStringLiteral("[]*?:/\\").contains(c) && c.category() != QChar::Other_Control)
            name += c;
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    // The cut can bring a space or an apostrophe to the end, so the end is tidied after it.
    name = name.left(Longest).trimmed();
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Sheet") : name;
}

SheetNames::Shared SheetNames::shared(const QStringList& allFiles)
{
    Shared shared;
    // A lone file would share all its words with itself.
    if (allFiles.size() < 2)
        return shared;
    // The last word is compared without what may follow it.
    auto last = [](const QStringList& words, qsizetype fromEnd) {
        return words[words.size() - 1 - fromEnd].trimmed();
    };
    const QStringList first = wordsOf(allFiles.front());
    // Both counts start at the first file's full length and can only shrink. "Report north 2026"
    // and "Report south 2026" end with head 1 and tail 1.
    qsizetype head = first.size();
    qsizetype tail = first.size();
    for (const QString& other : allFiles) {
        const QStringList theirs = wordsOf(other);
        const qsizetype most = std::min(first.size(), theirs.size());
        qsizetype same = 0;
        while (same < std::min(head, most) && first[same] == theirs[same])
            ++same;
        head = same;
        same = 0;
        while (same < std::min(tail, most) && last(first, same) == last(theirs, same))
            ++same;
        tail = same;
    }
    shared.head = head;
    shared.tail = tail;
    return shared;
}

QString SheetNames::distinctPart(const QString& file, const Shared& shared)
{
    const QStringList words = wordsOf(file);
    // Head and tail are counted apart and may overlap: "a a" beside "a a a" gives 1 and 2, which
    // uses up all the words of either, so the whole name is kept.
    if (shared.head + shared.tail >= words.size())
        return QFileInfo(file).completeBaseName();
    static const QRegularExpression separators(QStringLiteral("[ _.-]+$"));
    return words.mid(shared.head, words.size() - shared.head - shared.tail)
        .join(QString())
        .remove(separators);
}

QString SheetNames::forSheet(const QString& filePart, const QString& sheet)
{
    const QString between = QStringLiteral(" - ");
    QString file = filePart.trimmed();
    QString tail = sheet.trimmed();
    // With a file part of 20 and a sheet part of 15, the sheet's is cut to 10, since only 8 would
    // fit, and then the file's to 18: 18 + 3 + 10 is 31.
    if (file.size() + between.size() + tail.size() > Longest)
        tail = tail.left(std::max<qsizetype>(10, Longest - between.size() - file.size())).trimmed();
    if (file.size() + between.size() + tail.size() > Longest)
        file = file.left(Longest - between.size() - tail.size()).trimmed();
    return file + between + tail;
}

QString SheetNames::unique(const QString& name, const std::function<bool(const QString&)>& taken)
{
    if (!taken(name))
        return name;
    // Counting starts at 2 because the plain name stands for the first. The suffix is taken off
    // the room for the name: " (2)" leaves 27 characters, " (10)" leaves 26. The loop ends only
    // when `taken` answers false.
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        QString candidate = name.left(Longest - suffix.size()).trimmed() + suffix;
        if (!taken(candidate))
            return candidate;
    }
}
