// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/LibreOfficeSuite.h"

#include <QFileInfo>

// Tells from files on disk alone whether the office is there, by default in a folder fixed at
// build time.
QString LibreOfficeSuite::defaultProgram()
{
    return QStringLiteral(QUORVANE_LO_PROGRAM_DIR "/soffice");
}

bool LibreOfficeSuite::isInstalled()
{
    const QFileInfo program(m_soffice);
    // The path is not resolved, so a link to soffice from a folder without types.rdb does not
    // count.
    return program.isFile() && program.isExecutable() &&
           QFileInfo::exists(program.absolutePath() + QStringLiteral("/types.rdb"));
}
