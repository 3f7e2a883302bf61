// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TestPoint.h"

#include <QByteArray>
#include <QList>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>

// Each variable is read once per process, so later changes to it go unseen. One lock guards both
// tables.
bool TestPoint::firstReached(const char* variable, const char* name)
{
    static std::mutex reaching;
    static std::map<std::string, QList<QByteArray>> asked;
    static std::set<std::pair<std::string, std::string>> passed;
    const std::lock_guard lock(reaching);
    auto names = asked.find(variable);
    if (names == asked.end())
        names = asked.emplace(variable, qgetenv(variable).split(',')).first;
    // With "a,b" set, a gives true, then false; c gives false and is never stored.
    return names->second.contains(QByteArray(name)) && passed.insert({variable, name}).second;
}
