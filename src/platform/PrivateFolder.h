// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A folder of this user's alone (mode 700), made afresh under a parent nobody else can swap
// anything in, and held open from the moment it is made: it is checked on that descriptor,
// and removed through it, so no link put anywhere on its way can turn the removal onto
// another folder. Removed with the object unless released.
class PrivateFolder
{
public:
    // Made in `parent` as `prefix` and six random characters. Check `isValid`.
    PrivateFolder(const QString& parent, const QString& prefix);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool isValid() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    // The open folder: the office's sandbox is built on it, not on its name.
    int descriptor() const { return m_fd; }
    QString errorString() const { return m_error; }
    // Removes it with everything in it; a link inside is removed, never followed.
    void remove();
    // Leaves it where it is, for good (it was renamed into a place of its own).
    void release();

    // Removes a folder of this user's and everything in it, through descriptors, following
    // no link; a link at `path` itself is removed as a link. False when something stayed.
    static bool removeTree(const QString& path);
    // The same for the entry `name` of the open folder `parent`.
    static bool removeTreeAt(int parent, const char* name);

private:
    QString m_path;
    QString m_error;
    int m_fd = -1;
};
