// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/lang/XComponent.hpp>

#include <QString>

// Where a batch merge's result goes. The output appears whole or not at all: the office
// writes a file reserved beside it, which `publish` renames into place (without `force`,
// only where nothing has appeared meanwhile); what was never published is removed.
class OutputFile
{
public:
    // Throws AppError when no file can be reserved beside `output`.
    OutputFile(const QString& output, const QString& filter, bool force);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Writes the merged document, as it stands, into the reserved file; again replaces it.
    void write(const css::uno::Reference<css::lang::XComponent>& merged);
    void publish();

    // Stores a document to a path through one of the office's filters, as it stands.
    static void store(const css::uno::Reference<css::lang::XComponent>& document,
                      const QString& path, const QString& filter);

private:
    QString m_output;
    QString m_filter;
    bool m_force;
    QString m_temporary;
};
