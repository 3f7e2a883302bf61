// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/FaultPoint.h"

#include <QByteArray>
#include <QList>

#include <mutex>
#include <set>
#include <string>

bool FaultPoint::reached(const char* name)
{
    static const QList<QByteArray> asked = qgetenv("QUORVANE_FAULT_AT").split(',');
    if (!asked.contains(QByteArray(name)))
        return false;
    static std::mutex failing;
    static std::set<std::string> passed;
    const std::lock_guard lock(failing);
    return passed.insert(name).second;
}
