/*
 * Words the error box in a static function, apart from showing it, so the text can be had without
 * a dialog.
 */
#include "ErrorReport.h"

#include "Constants.h"
#include "Dialogs.h"

QString ErrorReport::text(const QString& location, int line, const QString& description)
{
    // The location runs straight into "at line ", so it must bring its own trailing separator.
    return description + QLatin1String("\r\n") + location + QLatin1String("at line ") +
           QString::number(line) + QLatin1String("\r\r") +
           QLatin1String("Please email screenshot of this message to ") + Constants::SupportAddress;
}

void ErrorReport::ReportApplicationError(const QString& location, int line,
                                         const QString& description)
{
    m_dialogs.message(QStringLiteral("Application Error"), text(location, line, description),
                      MessageStyle::Warning);
}
