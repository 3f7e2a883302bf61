// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QtGlobal>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

// The list as the offices of one run share it while they merge. The first office ready
// takes the whole list; each office ready later takes its share, by size, of what the office
// with the most left has not begun (of those with two files or more not begun): that office
// keeps as much as each of the offices still to share it will have, and the claimer takes
// the rest, for the offices after it to share again. So offices ready about together get
// about equal stretches, no office waits for another to start, and each office's files stay
// one stretch of the list, for the stretches to join in list order. Safe to use from every
// office's thread.
class ListShare
{
public:
    // The list, once it is known, and how many offices will share it; every claim waits for
    // it. An office claiming beyond that many takes half.
    void setFiles(const QStringList& files, int offices = 2);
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
    int m_offices = 2;
    QStringList m_files;
    std::vector<qint64> m_sizes;
    std::vector<Stretch> m_stretches;
};
