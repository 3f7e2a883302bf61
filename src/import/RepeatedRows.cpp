// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/RepeatedRows.h"

#include "import/Uno.h"

#include <QCryptographicHash>

#include <algorithm>
#include <bit>
#include <utility>

using namespace css;

namespace {

// A row's digest: its filled cells, each by the column it lands in, its kind and its value.
QByteArray digest(const uno::Sequence<uno::Any>& row, const std::vector<int>& byHeader)
{
    std::vector<std::pair<int, const uno::Any*>> cells;
    cells.reserve(size_t(row.getLength()));
    for (sal_Int32 x = 0; x < row.getLength(); ++x)
        cells.emplace_back(byHeader.empty() ? x : byHeader[size_t(x)], &row[x]);
    std::sort(cells.begin(), cells.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto& [column, cell] : cells) {
        double number = 0;
        rtl::OUString text;
        QByteArray written;
        if (cell->getValueTypeClass() == uno::TypeClass_DOUBLE && (*cell >>= number))
            written = "n" + QByteArray::number(std::bit_cast<quint64>(number));
        else if ((*cell >>= text) && !text.isEmpty())
            written = "t" + Uno::str(text).toUtf8();
        else
            continue;
        // Each cell's length first: no two rows' cells run together the same way.
        hash.addData(QByteArray::number(column) + ':' + QByteArray::number(written.size()) + ':' +
                     written);
    }
    return hash.result();
}

} // namespace

std::vector<sal_Int32> RepeatedRows::find(const table::CellRangeAddress& area,
                                          const uno::Sequence<uno::Sequence<uno::Any>>& values,
                                          const std::vector<int>& byHeader)
{
    std::vector<sal_Int32> repeats;
    for (sal_Int32 y = 0; y < values.getLength(); ++y) {
        QByteArray key = digest(values[y], byHeader);
        if (m_seen.contains(key))
            repeats.push_back(area.StartRow + y);
        else
            m_seen.insert(std::move(key));
    }
    return repeats;
}
