// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/NameOrder.h"
#include "run/MergeOptions.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <chrono>
#include <cstdio>

// What one batch merge is asked to do.
struct BatchOptions
{
    QStringList inputs; // files, folders, or "-" for paths on standard input
    QString output;
    // Narrow folders, as "Add All File(s) In Folder" does: a file of a folder is taken when
    // its name ends in "." and one of them (case ignored); none for every file.
    QStringList extensions;
    // The order of each folder's files and sub-folders.
    NameOrder::Kind sort = NameOrder::Natural;
    bool force = false;
    // How the blocks are laid down: header rows, source column, matched headers, the
    // sheets taken, values only.
    MergeOptions shape;
    // What one file may cost: the time the office may take on it, and the memory each
    // office process may use (0: no limit).
    int timeoutSeconds = 60;
    quint64 memoryLimitBytes = 0;
    bool memoryLimitGiven = false; // by the user; otherwise a share of half the memory
    // What the office that joins the parts and saves may take once the others are done:
    // half the memory, which the offices shared; the limit itself when the user gave one.
    quint64 memoryCeilingBytes = 0;
    // How many offices share the list: each merges a stretch of it, and the stretches are
    // joined in list order. 0: as many as pay (officesThatPay).
    int jobs = 1;
    // How long the first office is kept running after the run, for the next one (see
    // WarmOffice); 0 ends it with the run.
    std::chrono::seconds warmIdle{300};
    // Arguments whose names are not UTF-8, as Qt decoded them: the name no longer leads to
    // the file, so each is reported instead of being taken for a missing file.
    QStringList notUtf8;
    // Where the run's record goes as JSON (--report); none when empty. `arguments`: the
    // command line as given, for the record.
    QString reportPath;
    QStringList arguments;
};

// The exit statuses of quorvane-merge, by what each means. A script tells only three apart
// (0: everything merged; 1: a result was saved without some files; 2: no result), so the
// reasons there is no result share 2.
enum ExitStatus {
    AllMerged = 0,
    SomeFailed = 1,
    BadUsage = 2,      // the command line asks for what cannot be done
    NothingMerged = 2, // no file gave a block, or there were no files
    NoOffice = 2,      // no office could be started, or its folder could not be made
    NotSaved = 2,      // the result could not be saved, or its record written
};

// Merges the inputs in a private headless office and saves the result through the
// office's own filter for the output's extension.
class BatchMerge
{
public:
    static ExitStatus run(const BatchOptions& options, std::FILE* in, std::FILE* err);
    // The files the inputs stand for, in merge order, never the output; walk errors and
    // notes go to err, and `refused` counts the names that cannot be passed on. `foundAs`,
    // when given, gets each file found in a folder's tree, by its path within that folder.
    static QStringList expand(const BatchOptions& options, std::FILE* in, std::FILE* err,
                              int* refused, QHash<QString, QString>* foundAs = nullptr);
    // Whether a name the system gave is one Qt can pass back to it unchanged.
    static bool faithful(const QByteArray& name);
    // The offices a run may use: no more than the files named, when only files are named.
    static int officesFor(const BatchOptions& options);
    // The offices a run of these files may use: no more than the files.
    static int officesFor(const BatchOptions& options, const QStringList& files);
    // Of at most `most` offices, how many make these files' merge faster than one would.
    static int officesThatPay(const QStringList& files, int most);
};
