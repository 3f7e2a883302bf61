// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The merged sheet's columns by header: the union of every block's header texts, in the
// order first seen. Texts are compared with their spaces trimmed, and with case folded when
// asked; a header keeps the spelling it was first seen with.
class ColumnsByHeader
{
public:
    explicit ColumnsByHeader(bool ignoreCase) : m_ignoreCase(ignoreCase) {}

    // Where one block's columns go.
    struct Placement
    {
        // Why the block cannot be placed by its headers (it then goes by position); "" when
        // it can.
        QString problem;
        // For each column of the block, its column among the headers.
        std::vector<int> columns;
        // Headers given a column of their own that differ from an earlier one only in case.
        QStringList caseHints;
    };

    // Places a block with these header texts, adding the headers not seen before at the end.
    // A block whose headers repeat or leave a cell empty adds nothing.
    Placement place(const QStringList& headers);
    const QStringList& headers() const { return m_headers; }

    // "A", "B", ... "Z", "AA": a column's name as the office shows it.
    static QString columnName(int column);

private:
    QString key(const QString& header) const;

    bool m_ignoreCase;
    QStringList m_headers;
    QStringList m_keys;
};
