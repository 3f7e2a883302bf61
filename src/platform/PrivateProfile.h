// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/PrivateFolder.h"

#include <QString>

#include <memory>

// A folder of its own, in the temporary folder (or one of the user's own, where asked), for a
// private office's profile; removed with it. Making it can fail (a temporary folder that is
// missing, may not be written, or another user could swap things in): then it has no path, and
// `fault` says where it was to be made and why it could not.
class PrivateProfile
{
public:
    // Where it may be made: the temporary folder only, or, where that cannot be used, a
    // folder of the user's own (the session's runtime folder, or the cache folder).
    enum class Places { Temporary, OrUsersOwn };
    explicit PrivateProfile(Places places = Places::Temporary);

    bool isValid() const { return m_dir && m_dir->isValid(); }
    QString path() const { return isValid() ? m_dir->path() : QString(); }
    QString fault() const { return m_fault; }
    void remove()
    {
        if (m_dir)
            m_dir->remove();
    }

private:
    std::unique_ptr<PrivateFolder> m_dir;
    QString m_fault;
};
