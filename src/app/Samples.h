// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class AddFolder;
class Dialogs;
class FileList;
class Settings;
class Shell;

// The example spreadsheets shipped in the application folder's "Samples": their paths are
// stored once, scrambled, and put into the file list on request.
class Samples
{
public:
    Samples(Settings& settings, const AddFolder& scan, std::function<void()> processEvents);

    void ProvisionSampleList(const QString& applicationFolder);
    // Throws on failure; the click handler reports it.
    void AddSampleFiles(FileList& list, Dialogs& dialogs, Shell& shell,
                        const QString& applicationFolder, const QString& title);

    // Texts are scrambled as UTF-8 bytes; the stored text holds one character U+0001 to
    // U+00FF per byte. More than 32,767 bytes is an overflow error before any work. The
    // window handles its events after every byte.
    static QString ScrambleText(const QString& text, const QString& key,
                                const std::function<void()>& processEvents = {});
    static QString UnscrambleText(const QString& text, const QString& key,
                                  const std::function<void()>& processEvents = {});
    static bool ListContainsPath(const FileList& list, const QString& path);

    static inline const QString Key = QStringLiteral("quillbox");

private:
    Settings& m_settings;
    const AddFolder& m_scan;
    std::function<void()> m_processEvents;
};
