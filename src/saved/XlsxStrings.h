// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

// An .xlsx's shared texts, in one block: a saved merge of a million rows holds a million
// of them, and a list of strings took some 80 bytes each besides their characters.
class XlsxStrings
{
public:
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
