// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/TextImportOptions.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

#include <algorithm>
#include <array>

namespace {

// Enough lines to tell the separator, few enough that a huge file costs nothing.
constexpr qint64 HeadBytes = qint64{64} * 1024;
constexpr int HeadLines = 20;

// The office's own numbers for the encodings (its text-encoding table).
constexpr int Windows1252 = 1;
constexpr int Utf8 = 76;
constexpr int Utf16 = 65535;

bool validUtf8(QByteArray head)
{
    // A multi-byte letter cut off by the end of the head is no fault of the file.
    const qsizetype end = head.size();
    for (int back = 1; back <= 3 && back <= end; ++back) {
        const auto c = static_cast<unsigned char>(head[end - back]);
        if ((c & 0xC0) == 0xC0) { // the lead byte of a sequence
            const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            if (length > back)
                head.truncate(end - back);
            break;
        }
        if ((c & 0xC0) != 0x80)
            break;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder(head);
    return !decoder.hasError();
}

} // namespace

char TextImportOptions::separatorOf(const QByteArray& text)
{
    const std::array<char, 3> candidates{',', ';', '\t'};
    // Per line, how often each candidate stands outside double quotes.
    std::array<int, 3> total{};
    std::array<int, 3> linesWith{};
    std::array<int, 3> perLine{};
    int lines = 0;
    bool quoted = false;
    auto endLine = [&] {
        for (size_t k = 0; k < candidates.size(); ++k) {
            total[k] += perLine[k];
            linesWith[k] += perLine[k] > 0 ? 1 : 0;
        }
        perLine = {};
        ++lines;
    };
    for (const char c : text) {
        if (lines >= HeadLines)
            break;
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '\n') {
            endLine();
        } else if (!quoted) {
            for (size_t k = 0; k < candidates.size(); ++k)
                if (c == candidates[k])
                    ++perLine[k];
        }
    }
    if (perLine != std::array<int, 3>{})
        endLine();
    // The candidate found on the most lines wins; on a tie, the one used most often.
    size_t best = 0;
    for (size_t k = 1; k < candidates.size(); ++k)
        if (linesWith[k] > linesWith[best] ||
            (linesWith[k] == linesWith[best] && total[k] > total[best]))
            best = k;
    return linesWith[best] > 0 ? candidates[best] : ',';
}

QString TextImportOptions::forContent(const QByteArray& head)
{
    int encoding = Windows1252;
    QByteArray text = head;
    const bool littleEndian = head.startsWith("\xFF\xFE");
    if (littleEndian || head.startsWith("\xFE\xFF")) {
        encoding = Utf16;
        // Separators are looked for in the UTF-16 text's low bytes.
        text.clear();
        for (qsizetype i = 2; i + 1 < head.size(); i += 2)
            if (head[littleEndian ? i + 1 : i] == 0)
                text.append(head[littleEndian ? i : i + 1]);
    } else if (validUtf8(head)) {
        encoding = Utf8;
    }
    // Field separator, text delimiter ("), encoding, first line 1, every column read as the
    // text it is (TextTableReading gives the fields their values), in a language named so
    // that nothing of the office's own is left to chance, no special numbers.
    const char separator = separatorOf(text);
    return QStringLiteral("%1,34,%2,1,%3,1033,false,false")
        .arg(int(static_cast<unsigned char>(separator)))
        .arg(encoding)
        .arg(everyColumnAsText(columnsOf(text, separator)));
}

int TextImportOptions::columnsOf(const QByteArray& text, char separator)
{
    int most = 0;
    int fields = 1;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == '\n' || c == '\r')) {
            most = std::max(most, fields);
            fields = 1;
        } else if (!quoted && c == separator) {
            ++fields;
        }
    }
    return std::max(most, fields);
}

QString TextImportOptions::everyColumnAsText(int columns)
{
    // A few more than found: a line the count missed (a quote left open) still reads its
    // fields as text. The office takes a long list slowly (2,000 columns cost 5 s a file),
    // so the columns past the first ListedColumns are left to it (TextTableReading takes
    // them as it read them).
    const int listed = std::min(columns + 16, ListedColumns);
    QStringList formats;
    for (int c = 1; c <= listed; ++c)
        formats << QString::number(c) << QStringLiteral("2");
    return formats.join(QLatin1Char('/'));
}

bool TextImportOptions::isTextTable(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("csv") || suffix == QLatin1String("tsv") ||
           suffix == QLatin1String("txt");
}

QString TextImportOptions::forFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return forContent({});
    // The columns are counted over the whole file, a piece at a time.
    const QByteArray head = file.read(HeadBytes);
    QString options = forContent(head);
    const char separator = char(options.section(QLatin1Char(','), 0, 0).toInt());
    int columns = columnsOf(head, separator);
    QByteArray rest = head.mid(head.lastIndexOf('\n') + 1);
    while (!file.atEnd()) {
        rest += file.read(HeadBytes);
        const qsizetype end = rest.lastIndexOf('\n');
        if (end < 0 && !file.atEnd())
            continue;
        columns = std::max(columns, columnsOf(rest.left(end + 1), separator));
        rest = rest.mid(end + 1);
    }
    columns = std::max(columns, columnsOf(rest, separator));
    const QStringList tokens = options.split(QLatin1Char(','));
    QStringList kept = tokens;
    kept[4] = everyColumnAsText(columns);
    return kept.join(QLatin1Char(','));
}

bool TextImportOptions::looksLikeText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // the office says why it cannot read it
    return looksLikeTextContent(file.read(HeadBytes));
}

bool TextImportOptions::looksLikeTextContent(const QByteArray& head)
{
    QString text;
    const bool littleEndian = head.startsWith("\xFF\xFE");
    if (littleEndian || head.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        text = decoder(head.mid(2));
    } else {
        if (head.contains('\0'))
            return false;
        if (validUtf8(head))
            text = QString::fromUtf8(head);
        else
            text = QString::fromLatin1(head); // Windows-1252's controls are Latin-1's
    }
    qsizetype unprintable = 0;
    for (const QChar c : std::as_const(text))
        if ((c.category() == QChar::Other_Control && c != u'\t' && c != u'\n' && c != u'\r') ||
            c == QChar::ReplacementCharacter)
            ++unprintable;
    // A stray control character in a cell is data; many of them are a binary file.
    return unprintable <= 2 || unprintable * 50 <= text.size();
}
