// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ErrorReport;
class ImportHost;
class LateLanding;
struct MergeOptions;
class OfficeBridge;
class OfficeSession;
class Procedure;
class SourceCheck;

// "Start Importing": merges every file of the list, in list order, into one new
// spreadsheet document that stays open in the office for the user to save. Every file is
// tried first in a checking office of its own, so no source can take the user's office
// down; should the office end anyway, it is started again and the blocks merged so far are
// merged again into a new merged document.
class ImportRun
{
public:
    ImportRun(OfficeBridge& office, SourceCheck& check, ErrorReport& report);
    ~ImportRun();
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;

    void PushButton2_Click(ImportHost& host);
    // Until what the files the user's office was let go of on had landed is out of the
    // merged document again (see LateLanding): the office went on, or is gone.
    void settleLateLandings();

private:
    // The user's office reached, and a new merged document open in it (steps 104 to 112).
    void openMergedDocument(Procedure& p, ImportHost& host, OfficeSession& session,
                            const MergeOptions& shape);
    // Steps 132 and 134, and the value rule on the document as the user gets it.
    void endDocument(Procedure& p, ImportHost& host, OfficeSession& session, bool documentMade);
    // What the user is told about one file at line 128, each in a report of its own.
    QStringList mergeFile(ImportHost& host, OfficeSession& session, const QString& path, int i,
                          bool& runEnds);

    OfficeBridge& m_office;
    SourceCheck& m_check;
    ErrorReport& m_report;
    bool m_importRunning = false;
    // The merged document's title in the office, which names it there once this run's
    // connection is cut.
    QString m_documentTitle;
    std::vector<std::unique_ptr<LateLanding>> m_lateLandings;
};
