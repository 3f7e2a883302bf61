// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/lang/XComponent.hpp>

#include <QString>

// Where a batch merge's result goes.
class OutputFile
{
public:
    // Saves the merged document to `output` through the office's `filter`. The output
    // appears whole or not at all: the office writes a file beside it, which is then renamed
    // into place (without `force`, only where nothing has appeared meanwhile). Throws
    // AppError saying why it could not.
    static void save(const css::uno::Reference<css::lang::XComponent>& merged,
                     const QString& output, const QString& filter, bool force);
    // Stores a document to a path through one of the office's filters, as it stands.
    static void store(const css::uno::Reference<css::lang::XComponent>& document,
                      const QString& path, const QString& filter);
};
