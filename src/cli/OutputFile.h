// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/OutputFolder.h"

#include <com/sun/star/lang/XComponent.hpp>

#include <QString>

#include <sys/types.h>

class MergeTarget;

// Where a batch merge's result goes. The output folder may be one other users can write to,
// so the office never writes there: it saves into a private folder of the run, and
// `publish` copies that file, through a descriptor of this program's own, into the output's
// folder as OutputFolder places a file (without `force`, only where nothing has appeared
// meanwhile). The output appears whole or not at all; what was never published is removed.
class OutputFile
{
public:
    // `place`: the output's folder, opened when the run started. `privateFolder`: a folder
    // of this user's alone (the office's profile) to save into.
    OutputFile(OutputFolder& place, const QString& filter, bool force,
               const QString& privateFolder);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Writes the merged document, as it stands, into the private folder; again replaces it.
    void write(const MergeTarget& merged);
    // Where the office wrote it, in the private folder.
    QString savedPath() const { return m_saved; }
    // Throws AppError when the result cannot take its place, or another user changed what
    // was to take it.
    void publish();

    // Stores a document to a path through one of the office's filters, as it stands.
    static void store(const css::uno::Reference<css::lang::XComponent>& document,
                      const QString& path, const QString& filter);

private:
    [[noreturn]] void fail(const QString& why) const;
    void storeWithFirstCellChanged(const css::uno::Reference<css::lang::XComponent>& merged);
    // Copies the saved result into a new file beside the output; returns its descriptor.
    int copyBeside();

    OutputFolder& m_place;
    QString m_output;
    QString m_filter;
    bool m_force;
    QString m_folder; // private: the office saves here
    QString m_saved;
    QString m_beside; // the new file beside the output, until it is renamed into place
    bool m_changesFirstCell = false; // as a faulty writer would, each time (a test's fault)
};
