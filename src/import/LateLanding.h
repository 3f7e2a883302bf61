// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/OfficeBridge.h"
#include "platform/OfficeOptions.h"

#include <sal/types.h>

#include <QString>
#include <QStringList>

#include <thread>

// A file the user's office stopped answering on is reported as not merged, and the run lets
// the office go with its merged document in it. Woken, the office finishes the call it was
// stopped in (a paste of the file's rows, say), and the sheets the file had landed before
// are still there: as soon as it answers again, every row from the file's first one down
// is taken out of the merged document's sheet it began on, and the next sheets its rows
// went on to are removed, so the document holds what the report said. The office works on
// one call at a time, so the call it was stopped in is done before these, on a connection
// of their own.
class LateLanding
{
public:
    // `documentTitle`: the merged document's title, which names it among the office's
    // documents (the run's own connection is cut). `firstRow`: the file's first row, on the
    // document's sheet at `sheet`; `nextSheets`: the sheets the file's rows went on to (one
    // may never have been made).
    LateLanding(const OfficeOptions& office, QString documentTitle, sal_Int32 firstRow,
                sal_Int32 sheet, QStringList nextSheets);
    // An office that never went on is let go of: nothing is taken out.
    ~LateLanding();
    LateLanding(const LateLanding&) = delete;
    LateLanding& operator=(const LateLanding&) = delete;

    // Until the rows are out, or the office is gone.
    void wait();

private:
    void takeOut();

    OfficeBridge m_office;
    QString m_documentTitle;
    sal_Int32 m_firstRow;
    sal_Int32 m_sheet;
    QStringList m_nextSheets;
    std::thread m_thread;
};
