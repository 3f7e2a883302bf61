// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/HeldInput.h"

#include "app/ImportHost.h"
#include "app/ImportRun.h"
#include "app/Samples.h"
#include "core/ErrorReport.h"
#include "core/Pointer.h"
#include "filelist/FileListActions.h"
#include "scan/AddFolder.h"

#include <QCursor>
#include <QWidget>

#include <memory>
#include <optional>

class Dialogs;
class FileList;
class FileSystem;
class OfficeBridge;
class OfficeSuite;
class ProgressBar;
class PushButton;
class Settings;
class Shell;
class SourceCheck;

// The platform seams the main window works through; tests hand in fakes.
struct PlatformServices
{
    Dialogs& dialogs;
    Shell& shell;
    OfficeSuite& officeSuite;
    OfficeBridge& office;
    // Tries every source before it reaches the user's office.
    SourceCheck& sourceCheck;
    Settings& settings;
    const FileSystem& files;
};

// The main window: the list of files to merge, the buttons that edit it and the one
// that merges it.
class Form1 : public QWidget, public PointerOwner, public ImportHost
{
    Q_OBJECT

public:
    Form1(PlatformServices services, QString applicationFolder, QWidget* parent = nullptr);
    ~Form1() override;

    // The start-up sequence, run while the window is still hidden. False when the program
    // must end without showing it.
    bool Form_Load();

    const QString& applicationTitle() const { return m_applicationTitle; }
    FileList& ListView1() { return *m_listView1; }
    FileListActions& actions() { return m_actions; }
    ProgressBar& ProgressBar1() { return *m_progressBar1; }
    PushButton& button(int number) { return *m_buttons.at(static_cast<size_t>(number - 1)); }

    Pointer pointer() const override { return m_pointer; }
    void setPointer(Pointer pointer) override;

    // The list as the import run reads it.
    int itemCount() override;
    QString itemText(int position) override;
    void setProgressValue(double percent) override;
    void setProgressText(const QString& text) override;
    void processEvents() override;
    void whileOfficeWorks(const std::function<void()>& work) override;
    void takeInputFromWork() override;
    void showMessage(const QString& text) override;

    void PushButton2_Click();
    void PushButton7_Click();

    static QString ShortenTitle(const QString& productTitle);
    // The click point a cursor file stores for its first image; none when it cannot be read.
    static std::optional<QPoint> CursorHotSpot(const QString& cursorFile);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void ApplySkin();

    PlatformServices m_services;
    QString m_applicationFolder;
    QString m_applicationTitle;
    ErrorReport m_report;
    Pointer m_pointer = Pointer::Default;
    QCursor m_customPointer{Qt::PointingHandCursor};
    FileList* m_listView1 = nullptr;
    ProgressBar* m_progressBar1 = nullptr;
    std::vector<PushButton*> m_buttons;
    AddFolder m_scan;
    Samples m_samples;
    FileListActions m_actions;
    ImportRun m_importRun;
    HeldInput* m_heldInput;
};
