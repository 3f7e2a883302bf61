// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class Dialogs;

// The one "Application Error" box with which every reporting procedure tells the user
// that a step failed. A program without a window hands in where the report goes instead.
class ErrorReport
{
public:
    using Sink = std::function<void(const QString& location, int line, const QString& description)>;

    explicit ErrorReport(Dialogs& dialogs);
    explicit ErrorReport(Sink sink) : m_sink(std::move(sink)) {}

    void ReportApplicationError(const QString& location, int line, const QString& description);
    static QString text(const QString& location, int line, const QString& description);

private:
    Sink m_sink;
};
