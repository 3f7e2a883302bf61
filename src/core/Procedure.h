// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <map>
#include <optional>

class AppError;
class ErrorReport;

// The error trap of one reporting procedure. Each numbered step runs through it: a step
// that fails is reported with the procedure's location and the step's number, and the
// procedure carries on with the next step. A failing test counts as passed, so the work
// it guards still runs. A routine called from a step has no trap of its own: its error
// ends it and is reported here under the calling step's number.
class Procedure
{
public:
    Procedure(ErrorReport& report, QString location)
        : m_report(report), m_location(std::move(location))
    {
    }

    template <class Work> void step(int line, Work&& work)
    {
        if (m_ended)
            return;
        try {
            std::forward<Work>(work)();
        } catch (...) {
            fail(line, std::current_exception());
        }
    }

    template <class Condition> bool test(int line, Condition&& condition)
    {
        if (m_ended)
            return false;
        try {
            return std::forward<Condition>(condition)();
        } catch (...) {
            fail(line, std::current_exception());
            return !m_ended;
        }
    }

    // Runs work without reporting: a failure ends the work and hands back its error number
    // (0 for an error that has none), for the few stretches where the procedure checks
    // the error itself instead of reporting it. Nothing when the work succeeded.
    template <class Work> std::optional<int> quietly(Work&& work)
    {
        if (m_ended)
            return std::nullopt;
        try {
            std::forward<Work>(work)();
            return std::nullopt;
        } catch (...) {
            return codeOf(std::current_exception());
        }
    }

    // Reports what a step found, as a failing step's error would be, and carries on: for
    // what the user must be told that is no failure of the step itself.
    void report(int line, const QString& description);

    // An error with this number is not reported: `handler` deals with it, and the
    // procedure ends there (every later step is skipped).
    void endOn(int code, std::function<void(const AppError&)> handler)
    {
        m_endHandlers[code] = std::move(handler);
    }
    // Ends the procedure: later steps and tests do nothing.
    void end() { m_ended = true; }
    bool ended() const { return m_ended; }

    // The description the user is shown for any exception.
    static QString describe(const std::exception_ptr& error);

private:
    void fail(int line, const std::exception_ptr& error);
    static int codeOf(const std::exception_ptr& error);

    ErrorReport& m_report;
    QString m_location;
    std::map<int, std::function<void(const AppError&)>> m_endHandlers;
    bool m_ended = false;
};
