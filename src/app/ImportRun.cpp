// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ImportRun.h"

#include "app/ImportHost.h"
#include "core/AppError.h"
#include "core/Constants.h"
#include "core/ErrorCodes.h"
#include "core/Globals.h"
#include "core/Procedure.h"
#include "import/DocumentEnd.h"
#include "import/LateLanding.h"
#include "import/MergeTarget.h"
#include "import/OfficeSession.h"
#include "import/SourceCheck.h"
#include "import/Uno.h"
#include "platform/FileWatch.h"
#include "platform/OfficeBridge.h"
#include "run/FileReport.h"

#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>
#include <com/sun/star/frame/XTitle.hpp>

using namespace css;
using uno::Reference;

namespace {

// An office object an earlier step should have obtained.
template <class Holder> const Holder& required(const Holder& holder, const QString& what)
{
    bool present = false;
    if constexpr (requires { holder.is(); })
        present = holder.is();
    else
        present = holder != nullptr;
    if (!present)
        throw AppError(QStringLiteral("The office's %1 is not available").arg(what));
    return holder;
}

// The list's files from position `first` on, as a report that ends the run names them.
QStringList itemsFrom(ImportHost& host, int first)
{
    QStringList files;
    for (int k = first; k <= host.itemCount(); ++k)
        files << host.itemText(k);
    return files;
}

} // namespace

ImportRun::ImportRun(OfficeBridge& office, SourceCheck& check, ErrorReport& report)
    : m_office(office), m_check(check), m_report(report)
{
}

ImportRun::~ImportRun() = default;

void ImportRun::settleLateLandings()
{
    for (const auto& late : m_lateLandings)
        late->wait();
    m_lateLandings.clear();
}

void ImportRun::PushButton2_Click(ImportHost& host)
{
    Procedure p(m_report, Locations::StartImporting);
    if (p.test(100, [&] { return m_importRunning; }))
        return;
    p.step(102, [&] { m_importRunning = true; });

    // The first file's trial runs while the office is reached.
    // A trial a run left behind is ended first: the window paints while it goes.
    m_check.startRun();
    try {
        if (host.itemCount() > 0) {
            const QString first = host.itemText(1);
            host.whileOfficeWorks([&] { m_check.begin(first); });
        }
    } catch (const AppError&) {
        // Read again, and reported, at its own step.
    }

    MergeOptions shape;
    shape.prove = true;
    // The user's office is never ended; one that stops answering for a file's time is let go.
    OfficeSession session(m_office, shape, FileLimits{m_check.limits().file.time, 0});
    session.setProveEachFile(true);
    openMergedDocument(p, host, session, shape);

    // A document the office made and lost is said to be lost, not in the bridge's words.
    const bool documentMade = session.isOpen();
    if (p.test(114, [&] { return host.itemCount() > 0; })) {
        int n = 0;
        p.step(116, [&] { n = host.itemCount(); });
        // An office that cannot be started again, or no trial to try the files in, ends the
        // merge: the files after it are named in its report, not blamed one by one.
        bool runEnds = false;
        for (int i = 1; i <= n && !runEnds; ++i) {
            QString path;
            p.step(118, [&] { path = host.itemText(i); });
            p.step(120, [&] {
                const int count = host.itemCount();
                // The list emptied meanwhile: there is no share to show.
                if (count == 0)
                    throw AppError(QStringLiteral("Division by zero"), ErrorCodes::DivisionByZero);
                host.setProgressValue(double(i) / count * 100.0);
            });
            p.step(122, [&] {
                host.setProgressText(QStringLiteral("Processing: ") +
                                     Globals::FileNameFromPath(path));
            });
            p.step(124, [&] { host.processEvents(); });
            p.step(126, [&] { host.setPointer(Pointer::Hourglass); });
            QStringList said;
            p.step(128, [&] {
                session.target();
                said = mergeFile(host, session, path, i, runEnds);
            });
            // Each thing the user must know about the file reaches them, in its own report.
            for (const QString& text : std::as_const(said))
                p.report(128, text);
        }
        endDocument(p, host, session, documentMade);
        p.step(136, [&] { host.setPointer(Pointer::Default); });
        p.step(138, [&] { host.setProgressValue(0); });
        p.step(140, [&] { host.setProgressText(QStringLiteral("Progress Bar")); });
        p.step(142, [&] { host.showMessage(QStringLiteral("Done.")); });
    } else {
        p.step(144, [&] { host.showMessage(QStringLiteral("No files added.")); });
    }
    p.step(146, [&] { m_importRunning = false; });
}

void ImportRun::openMergedDocument(Procedure& p, ImportHost& host, OfficeSession& session,
                                   const MergeOptions& shape)
{
    // Each step reports its own failure and the run goes on, so a later step must not
    // reach through an object an earlier one failed to get. Every office call runs while
    // the window goes on painting: an office that takes its time to start or to read a
    // large file must not freeze it.
    Reference<frame::XDesktop2> desktop;
    Reference<lang::XComponent> merged;
    Reference<frame::XDispatchHelper> dispatcher;
    auto office = [&](const std::function<void()>& work) { host.whileOfficeWorks(work); };
    p.step(104, [&] {
        office([&] {
            // A user's office left stopped since an earlier run is let go again, not waited
            // on for ever.
            FileWatch watch(m_office, m_check.limits().file.time, 0, FileWatch::Ending::LetGo);
            m_office.connect();
        });
    });
    p.step(106, [&] {
        office([&] {
            desktop = Uno::guarded({}, [&] { return frame::Desktop::create(m_office.context()); });
        });
    });
    p.step(108, [&] {
        office([&] {
            merged = Uno::guarded({}, [&] {
                return MergeTarget::newDocument(required(desktop, QStringLiteral("desktop")),
                                                false);
            });
        });
    });
    p.step(110, [&] {
        office([&] {
            dispatcher =
                Uno::guarded({}, [&] { return frame::DispatchHelper::create(m_office.context()); });
        });
    });
    p.step(112, [&] {
        office([&] {
            Uno::guarded({}, [&] {
                session.adopt(std::make_unique<MergeTarget>(m_office.context(), desktop, merged,
                                                            dispatcher, shape));
                m_documentTitle =
                    Uno::str(Reference<frame::XTitle>(merged, uno::UNO_QUERY_THROW)->getTitle());
            });
        });
    });
}

void ImportRun::endDocument(Procedure& p, ImportHost& host, OfficeSession& session,
                            bool documentMade)
{
    // One report for one fact: a document made and no longer held was said to be lost, or
    // left in an office that stopped answering, with the file it happened on; once said
    // here, the later steps do not say it again.
    bool said = documentMade && !session.isOpen();
    // Every office call goes through the guarded path, watched as a file is: whatever the
    // office throws, a lost office included, becomes a report, never the program's end, and
    // an office that stops answering is let go.
    auto onDocument = [&](const std::function<void()>& work) {
        if (said)
            return;
        host.whileOfficeWorks([&] {
            try {
                session.watched([&] { Uno::guarded({}, work); });
            } catch (const AppError&) {
                if (session.stoppedAnswering()) {
                    said = true;
                    throw AppError(QStringLiteral("The office stopped answering; the merged "
                                                  "document is left in it as it was"));
                }
                if (documentMade && !m_office.alive()) {
                    said = true;
                    throw AppError(QStringLiteral("The merged document was lost with the office"));
                }
                throw;
            }
        });
    };
    // The merged document is left open unsaved; each file was proven as it landed.
    DocumentEnd::finish(
        session, false, [] {},
        [&](DocumentEnd::Stage stage, const std::function<void()>& work) {
            switch (stage) {
            case DocumentEnd::Stage::FirstSpareSheet:
                p.step(132, [&] { onDocument(work); });
                break;
            case DocumentEnd::Stage::OtherSpareSheets:
                p.step(134, [&] { onDocument(work); });
                break;
            case DocumentEnd::Stage::Values:
                if (session.isOpen())
                    p.step(134, [&] { onDocument(work); });
                break;
            }
        });
}

QStringList ImportRun::mergeFile(ImportHost& host, OfficeSession& session, const QString& path,
                                 int i, bool& runEnds)
{
    QStringList said;
    SourceCheck::Verdict verdict;
    host.whileOfficeWorks([&] { verdict = m_check.verdict(path); });
    // The next file is tried while this one merges.
    try {
        if (i < host.itemCount())
            m_check.begin(host.itemText(i + 1));
    } catch (const AppError&) {
        // Read again, and reported, at its own step.
    }
    if (!verdict.ignoredSettings.isEmpty())
        said << verdict.ignoredSettings;
    if (!verdict.unavailable.isEmpty()) {
        // A file that may hang, crash or bloat an office never reaches the user's untried:
        // the run ends here, and says which files it leaves.
        runEnds = true;
        said << QStringLiteral("The office that tries every file first could not be started, "
                               "so no file is merged untried: %1; these files were not "
                               "merged: %2")
                    .arg(verdict.unavailable, FileReport::names(itemsFrom(host, i)));
        return said;
    }
    if (!verdict.refusal.isEmpty()) {
        said << verdict.refusal;
        return said;
    }

    OfficeSession::Outcome outcome;
    host.whileOfficeWorks(
        [&] { outcome = session.append(path, [&host] { host.takeInputFromWork(); }); });
    if (outcome.letGoFromRow >= 0)
        m_lateLandings.push_back(
            std::make_unique<LateLanding>(m_office.options(), m_documentTitle, outcome.letGoFromRow,
                                          outcome.letGoFromSheet, outcome.letGoSheets));
    FileReport report = FileReport::of(path, outcome, FileLimits{}, false);
    if (report.officeLost) {
        // One report names every file the run could not get to.
        runEnds = true;
        const bool thisOneToo = outcome.endedBefore || outcome.loss == FileWatch::Loss::None;
        const QStringList notMerged = itemsFrom(host, thisOneToo ? i : i + 1);
        if (!notMerged.isEmpty())
            report.problems.back().text += QStringLiteral("; these files were not merged: %1")
                                               .arg(FileReport::names(notMerged));
    }
    said << report.lines();
    return said;
}
