// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// How a plain-text table (.csv, .tsv, .txt, or text behind a spreadsheet's name) is read:
// the office's text filter options, chosen from the file's own first bytes.
class TextImportOptions
{
public:
    // The office's filter for text tables, for reading and writing alike.
    static inline const QString FilterName = QStringLiteral("Text - txt - csv (StarCalc)");
    // Files named as text tables: .csv, .tsv and .txt (case ignored).
    static bool isTextTable(const QString& path);

    // The encoding: UTF-8 when the bytes are valid UTF-8 (a UTF-8 byte-order mark is the
    // office's to skip); UTF-16 when a UTF-16 byte-order mark says so; otherwise the
    // common legacy encoding of Western spreadsheets, Windows-1252.
    // The separator: comma, semicolon or tab, whichever the first lines use most evenly
    // outside double quotes; comma when none is used.
    // Fields are double-quoted, and each is read as the text it is.
    static QString forFile(const QString& path);
    static QString forContent(const QByteArray& head);

    // The separator the first lines use (',', ';' or '\t').
    static char separatorOf(const QByteArray& text);

    // Whether a file's first bytes are text at all: no NUL byte (UTF-16 aside) and nearly
    // every character printable in the encoding they are read in. A damaged binary
    // spreadsheet the office no longer recognises must not be read as rows of its bytes.
    static bool looksLikeText(const QString& path);
    static inline const QString NotReadable =
        QStringLiteral("damaged, or not a spreadsheet the office can read");
    static bool looksLikeTextContent(const QByteArray& head);

    // The most fields a line holds, quoted separators and line breaks left aside.
    static int columnsOf(const QByteArray& text, char separator);
    // The office's column formats reading each of `columns` columns as text.
    static QString everyColumnAsText(int columns);
    // The most columns read as text.
    static constexpr int ListedColumns = 1024;
};
