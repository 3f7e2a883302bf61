// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Procedure.h"

#include "core/AppError.h"
#include "core/ErrorReport.h"

// Sorts a caught exception by rethrowing it and letting the catch clauses pick its type. Failures
// of step and test come to fail, which tries the handlers set by endOn before it reports; quietly
// takes only the number from codeOf.
QString Procedure::describe(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppError& e) {
        return e.description();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void Procedure::fail(int line, const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppError& e) {
        const auto handler = m_endHandlers.find(e.code());
        if (handler != m_endHandlers.end()) {
            // Set before the handler runs, so a step or report it makes on this procedure does
            // nothing, and a failed test returns false.
            m_ended = true;
            handler->second(e);
            return;
        }
    } catch (...) {
    }
    m_report.ReportApplicationError(m_location, line, describe(error));
}

void Procedure::report(int line, const QString& description)
{
    if (!m_ended)
        m_report.ReportApplicationError(m_location, line, description);
}

int Procedure::codeOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppError& e) {
        return e.code();
    } catch (...) {
        return 0;
    }
}
