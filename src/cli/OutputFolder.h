// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <sys/types.h>

// The folder a file the run writes (its output, its report) goes to, opened once when the
// run starts: whatever its name leads to later (another user may swap it, or a folder above
// it, for a link), the file lands in the folder that was named then. The file is written
// beside its place under a name nothing else can have placed a file or link at (created
// exclusively, no link followed), and renamed into place relative to that folder.
class OutputFolder
{
public:
    // Opens the folder of `file`; check `fault`.
    explicit OutputFolder(const QString& file);
    ~OutputFolder();
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    // Why the folder cannot take the file ("" when it can).
    QString fault() const { return m_fault; }
    QString file() const { return m_file; }
    // A new file beside the file's place, open for writing; -1 with `why`. Its mode is the
    // one the file has now (a replaced output stays as private as it was), else what this
    // user's umask gives a new file.
    int createBeside(QString* why);
    // Renames the file written beside into place (without `force`, only where nothing is);
    // `written` must still be what is at both names, else nothing is left there and `why`
    // says another user replaced it.
    bool place(int written, bool force, QString* why);
    // The file beside, when it was never placed, goes.
    void discard();
    // The path of the file beside ("" when none), for an ending signal to remove.
    QString besidePath() const;

private:
    QString m_file;
    QString m_name;
    QString m_fault;
    QString m_beside; // its name in the folder, until renamed into place
    int m_fd = -1;
};
