// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrivateProfile.h"

#include <QDir>

PrivateProfile::PrivateProfile()
    : m_dir(QDir::tempPath() + QStringLiteral("/quorvane-office-XXXXXX"))
{
    if (!m_dir.isValid())
        m_fault = QStringLiteral("its folder could not be made in \"%1\": %2")
                      .arg(QDir::tempPath(), m_dir.errorString());
}
