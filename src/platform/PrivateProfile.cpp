// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PrivateProfile.h"

#include "platform/TemporaryFolder.h"

PrivateProfile::PrivateProfile()
{
    const QString temporary = TemporaryFolder::path(&m_fault);
    if (temporary.isEmpty())
        return;
    m_dir = std::make_unique<PrivateFolder>(temporary, QStringLiteral("quorvane-office-"));
    if (!m_dir->isValid())
        m_fault = QStringLiteral("its folder could not be made in \"%1\": %2")
                      .arg(temporary, m_dir->errorString());
}
