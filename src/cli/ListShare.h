// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

// The list as the offices of one run share it while they merge. The first office ready
// takes the whole list; each office ready later takes the later half, by size, of what the
// office with the most left has not begun (of those with two files or more not begun). So no office
// waits for another to start, and each office's files stay one stretch of the list, for the
// stretches to join in list order. Safe to use from every office's thread.
class ListShare
{
public:
    // The list, once it is known; every claim waits for it.
    void setFiles(const QStringList& files);
    // A stretch for an office that is ready: its number, or nothing when too little is
    // left to share.
    std::optional<int> claim();
    // Where stretch `stretch` begins in the list.
    int start(int stretch) const;
    // The next file of stretch `stretch`, or nothing when it is done.
    std::optional<QString> next(int stretch);

private:
    struct Stretch
    {
        int start;
        int next;
        int end;
    };

    mutable std::mutex m_lock;
    std::condition_variable m_known;
    bool m_haveFiles = false;
    QStringList m_files;
    std::vector<qint64> m_sizes;
    std::vector<Stretch> m_stretches;
};
