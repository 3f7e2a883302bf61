// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

class ZipArchive;

// An .xlsx's shared texts, in one block: a saved merge of a million rows holds a million
// of them, and a list of strings took some 80 bytes each besides their characters.
class XlsxStrings
{
public:
    // The shared texts of `package` ("xl/sharedStrings.xml"), streamed out of it: none where
    // it has none. Phonetic guides are left out, `_xHHHH_` escapes undone.
    static XlsxStrings of(ZipArchive& package);

    void append(QStringView text);
    // Once every text is in: the block is cut to what it holds.
    void squeeze();
    qsizetype size() const { return qsizetype(m_ends.size()); }
    // The text at `index`; an empty one past the end.
    QString at(qsizetype index) const;

private:
    QString m_text;
    std::vector<qsizetype> m_ends;
};
