// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ErrorReport.h"

#include "core/Constants.h"
#include "core/Dialogs.h"

// Passes a failed step's location, line and description to a sink, which here shows them as one
// warning box. The sink keeps a reference to `dialogs`, which must outlive this report. A sink
// handed in directly gets the three parts unformatted.
ErrorReport::ErrorReport(Dialogs& dialogs)
    : m_sink([&dialogs](const QString& location, int line, const QString& description) {
          dialogs.message(QStringLiteral("Application Error"), text(location, line, description),
                          MessageStyle::Warning);
      })
{
}

// Relies on `location` ending in a space.
QString ErrorReport::text(const QString& location, int line, const QString& description)
{
    return description + QLatin1String("\r\n") + location + QLatin1String("at line ") +
           QString::number(line) + QLatin1String("\r\r") +
           QLatin1String("Please email screenshot of this message to ") + Constants::SupportAddress;
}

void ErrorReport::ReportApplicationError(const QString& location, int line,
                                         const QString& description)
{
    m_sink(location, line, description);
}
