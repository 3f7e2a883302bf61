// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A folder of its own, in the temporary folder, for a private office's profile; removed
// with it. Making it can fail (a temporary folder that is missing or may not be written):
// then it has no path, and `fault` says where it was to be made and why it could not.
class PrivateProfile
{
public:
    PrivateProfile();

    bool isValid() const { return m_dir && m_dir->isValid(); }
    QString path() const { return isValid() ? m_dir->path() : QString(); }
    QString fault() const { return m_fault; }
    void remove()
    {
        if (m_dir)
            m_dir->remove();
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_fault;
};
