// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/AppError.h"
#include "run/Problem.h"

// An error that is a file's problem: it travels as every AppError does, and whoever reports
// the file takes its kind from it rather than from its words.
class ProblemError : public AppError
{
public:
    explicit ProblemError(Problem problem) : AppError(problem.text), m_problem(std::move(problem))
    {
    }

    const Problem& problem() const { return m_problem; }

    // The problem an error tells of `file`: its own, or the office's words.
    static Problem of(const AppError& error, const QString& file)
    {
        if (const auto* known = dynamic_cast<const ProblemError*>(&error))
            return known->problem();
        return Problem::said(Problem::Kind::OfficeError, file, error.description());
    }

private:
    Problem m_problem;
};
