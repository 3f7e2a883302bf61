// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/BatchMerge.h"
#include "import/MergedPart.h"
#include "import/OfficeSession.h"
#include "platform/PrivateProfile.h"
#include "platform/WarmOffice.h"
#include "run/FormulasAsValues.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One office of a batch merge and its stretch of the list. The first may be the warm office
// an earlier run left (see WarmOffice); every other has a private profile of its own.
class BatchPart
{
public:
    // Starts the office and opens its merged document; a failure is kept in startError.
    void start(const BatchOptions& options, bool first, const FileLimits& limits,
               const std::function<void(const QString&)>& trace);
    // The part's merged document, saved by its own office, with the numbers the file cannot
    // hold whole; no path when that fails. Once saved ahead, that file.
    SavedPart save();
    // Saves the part now, for a join that will need it: on its own office's thread, while
    // the other offices still merge, instead of one part after another at the join.
    void saveAhead();
    // After the run: the warm office is left running with nothing open, any other ended.
    void leave();
    // A part's office once its part has joined: the warm one is left for the next run as
    // at the end (it may have held any stretch), any other ended.
    void joined();

    std::unique_ptr<OfficeSession> session;
    QString startError;
    // Said once the office is ready: why the warm office was not used, when it should have
    // been ("" when it was, or was not asked for).
    QString notice;
    QStringList files;  // its stretch of the list, as merged so far
    int firstFile = -1; // where its stretch begins in the list; -1 when it took none
    // What the stretch's files reported, held back until the stretches before have been
    // reported. A line with a file is that file's count of formula cells that arrived as
    // values: the join can add to it.
    struct Report
    {
        QString line;
        QString file;
        FormulasAsValues formulasAsValues;
    };
    std::vector<Report> reports;
    int failed = 0;

    // A folder of this user's alone that lives as long as the part: its office's profile.
    QString privateFolder() const;

private:
    // Where the part is saved for the join.
    QString partFile() const;
    // The warm office goes back to its keeper: `group` kept running, none when 0.
    void dropWarm(pid_t group);
    void startWarm(const BatchOptions& options, const OfficeOptions& common,
                   const MergeOptions& merge, const FileLimits& limits,
                   const std::function<void(const QString&)>& trace);

    std::unique_ptr<WarmOffice> m_warm;
    std::optional<PrivateProfile> m_profile;
    std::optional<SavedPart> m_savedAhead;
};
