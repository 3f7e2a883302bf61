#include "import/ImportRun.h"

#include "core/AppError.h"
#include "core/Constants.h"
#include "core/Globals.h"
#include "core/Procedure.h"
#include "import/Calc.h"
#include "import/ImportHost.h"
#include "import/MergeTarget.h"
#include "import/SourceCheck.h"
#include "import/SpareSheets.h"
#include "import/Uno.h"
#include "platform/OfficeBridge.h"

#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/DispatchHelper.hpp>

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

} // namespace

ImportRun::ImportRun(OfficeBridge& office, SourceCheck& check, ErrorReport& report)
    : m_office(office), m_check(check), m_report(report)
{
}

ImportRun::~ImportRun() = default;

void ImportRun::PushButton2_Click(ImportHost& host)
{
    Procedure p(m_report, Locations::StartImporting);
    if (p.test(100, [&] { return m_importRunning; }))
        return;
    p.step(102, [&] { m_importRunning = true; });

    // The first file's trial runs while the office is reached.
    try {
        if (host.itemCount() > 0)
            m_check.begin(host.itemText(1));
    } catch (const AppError&) {
        // Read again, and reported, at its own step.
    }

    // Each step reports its own failure and the run goes on, so a later step must not
    // reach through an object an earlier one failed to get. Every office call runs while
    // the window goes on painting: an office that takes its time to start or to read a
    // large file must not freeze it.
    Reference<frame::XDesktop2> desktop;
    Reference<lang::XComponent> merged;
    Reference<frame::XDispatchHelper> dispatcher;
    std::unique_ptr<MergeTarget> target;
    auto office = [&](const std::function<void()>& work) { host.whileOfficeWorks(work); };
    p.step(104, [&] { office([&] { m_office.connect(); }); });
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
                target = std::make_unique<MergeTarget>(m_office.context(), desktop, merged,
                                                       dispatcher, MergeOptions{});
            });
        });
    });

    if (p.test(114, [&] { return host.itemCount() > 0; })) {
        int n = 0;
        QStringList mergedFiles;
        p.step(116, [&] { n = host.itemCount(); });
        // An office that cannot be started again ends the merge: the files after it are not
        // blamed one by one.
        bool officeLost = false;
        for (int i = 1; i <= n && !officeLost; ++i) {
            QString path;
            p.step(118, [&] { path = host.itemText(i); });
            p.step(120, [&] { host.setProgressValue(double(i) / host.itemCount() * 100.0); });
            p.step(122, [&] {
                host.setProgressText(QStringLiteral("Processing: ") +
                                     Globals::FileNameFromPath(path));
            });
            p.step(124, [&] { host.processEvents(); });
            p.step(126, [&] { host.setPointer(Pointer::Hourglass); });
            p.step(128, [&] {
                required(target, QStringLiteral("merged document"));
                QString refused;
                office([&] { refused = m_check.verdict(path); });
                // The next file is tried while this one merges.
                try {
                    if (i < host.itemCount())
                        m_check.begin(host.itemText(i + 1));
                } catch (const AppError&) {
                    // Read again, and reported, at its own step.
                }
                if (!refused.isEmpty())
                    throw AppError(refused);
                AppendResult result;
                QString restarted;
                auto restart = [&](const QString& what) {
                    try {
                        restarted = what + restartOffice(target, mergedFiles);
                        merged = target->document();
                    } catch (const AppError& error) {
                        officeLost = true;
                        throw AppError(what + error.description());
                    }
                };
                office([&] {
                    if (!m_office.alive())
                        restart(QStringLiteral("The office ended before \"%1\" was merged. ")
                                    .arg(path));
                    try {
                        result = AppendSpreadsheet(*target, path, [] {});
                        mergedFiles << path;
                    } catch (const AppError&) {
                        if (m_office.alive())
                            throw;
                        restart(QStringLiteral(
                                    "\"%1\": the office ended while it was merging this file. ")
                                    .arg(path));
                    }
                });
                if (!restarted.isEmpty())
                    throw AppError(restarted);
                // Blocks read only in part are merged, and the user is told what is missing.
                if (!result.warnings.isEmpty())
                    throw AppError(result.warningText(path));
            });
        }
        // A new document may hold spare sheets besides the one that takes the data.
        p.step(132, [&] { office([&] { SpareSheets::remove(merged, 1); }); });
        p.step(134, [&] { office([&] { SpareSheets::remove(merged, -1); }); });
        p.step(136, [&] { host.setPointer(Pointer::Default); });
        p.step(138, [&] { host.setProgressValue(0); });
        p.step(140, [&] { host.setProgressText(QStringLiteral("Progress Bar")); });
        p.step(142, [&] { host.showMessage(QStringLiteral("Done.")); });
    } else {
        p.step(144, [&] { host.showMessage(QStringLiteral("No files added.")); });
    }
    p.step(146, [&] { m_importRunning = false; });
}

QString ImportRun::restartOffice(std::unique_ptr<MergeTarget>& target, QStringList& merged)
{
    target.reset();
    try {
        const auto context = m_office.connect();
        target = Uno::guarded({}, [&] { return MergeTarget::open(context, MergeOptions{}); });
    } catch (const AppError& error) {
        throw AppError(QStringLiteral("It could not be started again, so the files after it "
                                      "were not merged: ") +
                       error.description());
    }
    const qsizetype before = merged.size();
    const QStringList failures = AppendAgain(*target, merged);
    QString text = before == 0 ? QStringLiteral("It was started again with a new merged document.")
                   : before == 1
                       ? QStringLiteral("It was started again, and the file merged before was "
                                        "merged again into a new merged document.")
                       : QStringLiteral("It was started again, and the %1 files merged before "
                                        "were merged again into a new merged document.")
                             .arg(before);
    if (!failures.isEmpty())
        text += QStringLiteral(" These could not be merged again: ") +
                failures.join(QStringLiteral("; "));
    return text;
}
