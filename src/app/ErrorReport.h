#pragma once

#include <QString>

class Dialogs;

// The one "Application Error" box with which every reporting procedure tells the user
// that a step failed.
class ErrorReport
{
public:
    explicit ErrorReport(Dialogs& dialogs) : m_dialogs(dialogs) {}
    virtual ~ErrorReport() = default;

    virtual void ReportApplicationError(const QString& location, int line,
                                        const QString& description);
    static QString text(const QString& location, int line, const QString& description);

private:
    Dialogs& m_dialogs;
};
