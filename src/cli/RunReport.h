// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/OutputFolder.h"

#include "import/Proof.h"
#include "run/FileReport.h"
#include "run/Problem.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <QStringList>
#include <memory>

#include <mutex>
#include <vector>

class MergeTarget;

// The record of one run of quorvane-merge that --report writes, for scripts to read instead
// of its words on standard error: the run, the proof, and each file of the list in order,
// with its status and a stable reason code (docs/run-report.schema.json). Files are told
// of from every office's thread.
class RunReport
{
public:
    static constexpr int Version = 1;

    // The report's folder is opened now, and the report written there as the output is
    // (see OutputFolder); `force` lets it replace a file at its name.
    RunReport(QString path, QStringList arguments, const QString& output, QStringList files,
              bool force);

    // A file of the list (its place in it) has been merged, or has failed, in `seconds`.
    void fileDone(int index, const FileReport& report, double seconds);
    // Failures said later of files, when a stretch is joined or an office replaced at the
    // end (what does not fail, of the office, is not the file's).
    void later(const std::vector<Problem>& problems);
    // Formula cells of a file that arrived as values when its stretch was joined.
    void moreFormulasAsValues(const QString& path, int count);
    // What the merged document holds, block by block, once it is whole.
    void landed(const MergeTarget& target);
    void proven(const Proof::Result& proof, bool asked);
    void setOffices(int offices);
    void setOfficeVersion(const QString& version);
    void setSaved(bool saved)
    {
        const std::lock_guard lock(m_lock);
        m_saved = saved;
    }
    // A signal ends the run: every file not done (not reached, or under way) was not merged.
    void interrupted();

    // Writes the record whole in place of FILE, or says why it could not.
    bool write(int exitStatus, QString* why) const;

private:
    struct Sheet
    {
        QString name;
        int rows = 0;
        int columns = 0;
        QString resultSheet;
        int row = 0;
        int formulasAsValues = 0;
    };
    struct File
    {
        QString path;
        QStringList lines;
        QString reason;
        QString unshaped; // why its blocks were stacked by position, whole
        bool failed = false;
        bool nothingChosen = false;
        bool empty = false; // a text table with no rows
        bool done = false;
        double seconds = 0;
        int formulasAsValues = 0;
        std::vector<Sheet> sheets;
    };

    // The file of the list a problem is of; none for one of the run.
    File* fileOf(const Problem& problem);
    // A problem said of the file: its failure (the first names the reason), or a note.
    static void told(File& file, const Problem& problem);
    QJsonObject fileRecord(const File& file) const;
    QJsonObject runRecord(int exitStatus) const;

    const QString m_path;
    const std::unique_ptr<OutputFolder> m_place;
    const bool m_force;
    const QStringList m_arguments;
    const QString m_output;
    const QDateTime m_started;
    mutable std::mutex m_lock;
    std::vector<File> m_files;
    QString m_officeVersion;
    int m_offices = 0;
    bool m_saved = false;
    bool m_proofAsked = false;
    Proof::Result m_proof;
};
