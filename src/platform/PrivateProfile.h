// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>

// A folder of its own, in the temporary folder, for a private office's profile; removed
// with it. Making it can fail (a temporary folder that may not be written): then it has
// no path, and `fault` says where it was to be made and why it could not.
class PrivateProfile
{
public:
    PrivateProfile();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString fault() const { return m_fault; }
    void remove() { m_dir.remove(); }

private:
    QTemporaryDir m_dir;
    QString m_fault;
};
