// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ColumnsByHeader.h"

#include "import/CellWords.h"

#include <QHash>

// Lines up blocks whose columns come in different orders by giving each distinct header one column
// of the merged sheet. Headers are compared by a key, trimmed and perhaps case-folded, while the
// first spelling is kept for show. The lists of keys and spellings grow together and last from one
// block to the next, so the order in which blocks are placed decides the column order.
QString ColumnsByHeader::key(const QString& header) const
{
    const QString trimmed = header.trimmed();
    return m_ignoreCase ? trimmed.toCaseFolded() : trimmed;
}

QString ColumnsByHeader::columnName(int column)
{
    return CellWords::column(column);
}

ColumnsByHeader::Placement ColumnsByHeader::place(const QStringList& headers)
{
    Placement placement;
    QHash<QString, int> seen;
    // The whole block is checked before either member list is touched, so a block turned down
    // halfway leaves no headers behind.
    for (int column = 0; column < headers.size(); ++column) {
        const QString k = key(headers[column]);
        if (k.isEmpty()) {
            placement.problem = QStringLiteral("column %1 has no header").arg(columnName(column));
            return placement;
        }
        const auto earlier = seen.constFind(k);
        if (earlier != seen.constEnd()) {
            // For "Name", "City", "Name" this says that column C repeats column A's. One arg call
            // fills in all three texts, so a header that itself holds "%2" stays as it is.
            placement.problem =
                QStringLiteral("the header \"%1\" of column %2 repeats column %3's")
                    .arg(headers[column].trimmed(), columnName(column), columnName(*earlier));
            return placement;
        }
        seen.insert(k, column);
    }
    for (const QString& header : headers) {
        const QString k = key(header);
        qsizetype at = m_keys.indexOf(k);
        if (at < 0) {
            // With case ignored, such headers share a key and are found above, so a hint can arise
            // only when case counts.
            if (!m_ignoreCase)
                for (const QString& earlier : std::as_const(m_headers))
                    if (earlier.compare(header.trimmed(), Qt::CaseInsensitive) == 0)
                        placement.caseHints
                            << QStringLiteral("the header \"%1\" differs from \"%2\" only in "
                                              "case, so it has a column of its own; "
                                              "--ignore-case lines them up")
                                   .arg(header.trimmed(), earlier);
            // The size before the append is the new header's index, and both lists must grow by
            // one here to stay in step.
            at = m_keys.size();
            m_keys << k;
            m_headers << header.trimmed();
        }
        placement.columns.push_back(int(at));
    }
    return placement;
}
