// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ListShare.h"

#include <QFileInfo>

#include <algorithm>
#include <numeric>

void ListShare::setFiles(const QStringList& files, int offices)
{
    std::vector<qint64> sizes;
    // A file's share of the work is about its size; an unreadable one costs a little.
    for (const QString& file : files)
        sizes.push_back(std::max<qint64>(QFileInfo(file).size(), 1024));
    {
        const std::lock_guard lock(m_lock);
        m_files = files;
        m_sizes = std::move(sizes);
        m_offices = offices;
        m_haveFiles = true;
    }
    m_known.notify_all();
}

std::optional<int> ListShare::claim()
{
    std::unique_lock lock(m_lock);
    m_known.wait(lock, [this] { return m_haveFiles; });
    if (m_files.isEmpty())
        return std::nullopt;
    if (m_stretches.empty()) {
        m_stretches.push_back({0, 0, int(m_files.size())});
        return 0;
    }
    auto left = [this](const Stretch& s) {
        return std::accumulate(m_sizes.begin() + s.next, m_sizes.begin() + s.end, qint64(0));
    };
    // Of the stretches with two files or more not begun, the one with the most left: one
    // whose last file is large keeps it, and another still has work to give.
    std::optional<size_t> most;
    for (size_t k = 0; k < m_stretches.size(); ++k)
        if (m_stretches[k].end - m_stretches[k].next >= 2 &&
            (!most || left(m_stretches[k]) > left(m_stretches[*most])))
            most = k;
    if (!most)
        return std::nullopt;
    // Its office is busy with the file before `next`: what it has not begun is split, and
    // each keeps at least one file. It, this office and those still to come share it.
    const Stretch split = m_stretches[*most];
    const int sharing = std::max(2, m_offices - int(m_stretches.size()) + 1);
    const qint64 share = left(split) / sharing;
    int at = split.next + 1;
    qint64 kept = m_sizes[size_t(split.next)];
    while (at < split.end - 1 && kept + m_sizes[size_t(at)] / 2 <= share)
        kept += m_sizes[size_t(at++)];
    m_stretches[*most].end = at;
    m_stretches.push_back({at, at, split.end});
    return int(m_stretches.size()) - 1;
}

int ListShare::start(int stretch) const
{
    const std::lock_guard lock(m_lock);
    return m_stretches[size_t(stretch)].start;
}

std::optional<QString> ListShare::next(int stretch)
{
    const std::lock_guard lock(m_lock);
    Stretch& s = m_stretches[size_t(stretch)];
    if (s.next >= s.end)
        return std::nullopt;
    return m_files[s.next++];
}
