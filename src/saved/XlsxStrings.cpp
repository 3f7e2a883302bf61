// SPDX-License-Identifier: GPL-3.0-or-later
#include "saved/XlsxStrings.h"

void XlsxStrings::append(QStringView text)
{
    m_text.append(text);
    m_ends.push_back(m_text.size());
}

void XlsxStrings::squeeze()
{
    m_text.squeeze();
    m_ends.shrink_to_fit();
}

QString XlsxStrings::at(qsizetype index) const
{
    if (index < 0 || index >= size())
        return {};
    const qsizetype start = index == 0 ? 0 : m_ends[size_t(index - 1)];
    return m_text.mid(start, m_ends[size_t(index)] - start);
}
