// SPDX-License-Identifier: GPL-3.0-or-later
#include "scan/FileNameArray.h"

FileNameArray::FileNameArray() : m_slots(100) {}

void FileNameArray::add(const QString& name)
{
    ++m_count;
    // With 100 slots the upper bound is 100, so the 101st name grows the array to 150 slots before
    // it is stored at index 100.
    if (m_count > upperBound())
        m_slots.resize(m_slots.size() + 50);
    m_slots[static_cast<size_t>(m_count - 1)] = name;
}

void FileNameArray::finish()
{
    if (m_count == 0) {
        m_lower = 0;
        m_slots.assign(1, QString());
    } else if (m_count < upperBound()) {
        m_slots.resize(static_cast<size_t>(m_count));
    }
}
