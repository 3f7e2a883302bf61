// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <stdexcept>

// The one error type that travels up to a procedure's error trap. It carries the
// description the user sees and, for the few platform errors a handler treats apart,
// the platform's error number (0 when there is none).
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString& description, int code = 0)
        : std::runtime_error(description.toStdString()), m_description(description), m_code(code)
    {
    }

    const QString& description() const { return m_description; }
    int code() const { return m_code; }

private:
    QString m_description;
    int m_code;
};
