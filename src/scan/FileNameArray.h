// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

// The names a folder listing returns, in slots numbered 1 to n; or, when nothing
// qualifies, a single empty slot numbered 0, so a loop from 1 to the upper bound visits
// nothing. It starts with 100 slots, grows by 50 and is trimmed to n at the end.
class FileNameArray
{
public:
    FileNameArray();

    int upperBound() const { return m_lower + static_cast<int>(m_slots.size()) - 1; }
    const QString& at(int slot) const { return m_slots.at(static_cast<size_t>(slot - m_lower)); }

    void add(const QString& name);
    void finish();

private:
    std::vector<QString> m_slots;
    int m_lower = 1;
    int m_count = 0;
};
