#pragma once

#include <memory>

class ErrorReport;
class ImportHost;
class OfficeBridge;

// "Start Importing": merges every file of the list, in list order, into one new
// spreadsheet document that stays open in the office for the user to save.
class ImportRun
{
public:
    ImportRun(OfficeBridge& office, ErrorReport& report);
    ~ImportRun();

    void PushButton2_Click(ImportHost& host);
    bool ImportRunning() const { return m_importRunning; }

private:
    OfficeBridge& m_office;
    ErrorReport& m_report;
    bool m_importRunning = false;
};
