// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SheetNames.h"

namespace {
constexpr qsizetype Longest = 31;
} // namespace

QString SheetNames::fit(const QString& text)
{
    QString name;
    for (const QChar c : text)
        if (!QStringLiteral("[]*?:/\\").contains(c) && c.category() != QChar::Other_Control)
            name += c;
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('\'')))
        name.remove(0, 1);
    name = name.left(Longest).trimmed();
    while (name.endsWith(QLatin1Char('\'')))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("Sheet") : name;
}

QString SheetNames::unique(const QString& name, const std::function<bool(const QString&)>& taken)
{
    if (!taken(name))
        return name;
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        const QString candidate = name.left(Longest - suffix.size()).trimmed() + suffix;
        if (!taken(candidate))
            return candidate;
    }
}
