#pragma once

#include <QString>

class Dialogs;
class FileList;
class Shell;

// The example spreadsheets shipped in the application folder's "Samples": their paths are
// stored once, scrambled, and put into the file list on request.
class Samples
{
public:
    static void ProvisionSampleList(const QString& applicationFolder);
    // Throws on failure; the click handler reports it.
    static void AddSampleFiles(FileList& list, Dialogs& dialogs, Shell& shell,
                               const QString& applicationFolder, const QString& title);

    // Texts are scrambled as UTF-8 bytes; the stored text holds one character U+0001 to
    // U+00FF per byte. More than 32,767 bytes is an overflow error before any work.
    static QString ScrambleText(const QString& text, const QString& key);
    static QString UnscrambleText(const QString& text, const QString& key);
    static bool ListContainsPath(const FileList& list, const QString& path);

    static inline const QString Key = QStringLiteral("quillbox");
};
