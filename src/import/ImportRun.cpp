#include "import/ImportRun.h"

#include "core/AppError.h"
#include "core/Constants.h"
#include "core/Globals.h"
#include "core/Procedure.h"
#include "import/Calc.h"
#include "import/ImportHost.h"
#include "import/MergeTarget.h"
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

ImportRun::ImportRun(OfficeBridge& office, ErrorReport& report) : m_office(office), m_report(report)
{
}

ImportRun::~ImportRun() = default;

void ImportRun::PushButton2_Click(ImportHost& host)
{
    Procedure p(m_report, Locations::StartImporting);
    if (p.test(100, [&] { return m_importRunning; }))
        return;
    p.step(102, [&] { m_importRunning = true; });

    // Each step reports its own failure and the run goes on, so a later step must not
    // reach through an object an earlier one failed to get.
    Reference<frame::XDesktop2> desktop;
    Reference<lang::XComponent> merged;
    Reference<frame::XDispatchHelper> dispatcher;
    std::unique_ptr<MergeTarget> target;
    p.step(104, [&] { m_office.connect(); });
    p.step(106, [&] {
        desktop = Uno::guarded({}, [&] { return frame::Desktop::create(m_office.context()); });
    });
    p.step(108, [&] {
        merged = Uno::guarded({}, [&] {
            return MergeTarget::newDocument(required(desktop, QStringLiteral("desktop")), false);
        });
    });
    p.step(110, [&] {
        dispatcher =
            Uno::guarded({}, [&] { return frame::DispatchHelper::create(m_office.context()); });
    });
    p.step(112, [&] {
        Uno::guarded({}, [&] {
            target = std::make_unique<MergeTarget>(m_office.context(), desktop, merged, dispatcher,
                                                   MergeOptions{});
        });
    });

    if (p.test(114, [&] { return host.itemCount() > 0; })) {
        int n = 0;
        p.step(116, [&] { n = host.itemCount(); });
        for (int i = 1; i <= n; ++i) {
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
                const AppendResult result =
                    AppendSpreadsheet(*required(target, QStringLiteral("merged document")), path,
                                      [&] { host.processEvents(); });
                // Blocks read only in part are merged, and the user is told what is missing.
                if (!result.warnings.isEmpty())
                    throw AppError(result.warningText(path));
            });
        }
        // A new document may hold spare sheets besides the one that takes the data.
        p.step(132, [&] { SpareSheets::remove(merged, 1); });
        p.step(134, [&] { SpareSheets::remove(merged, -1); });
        p.step(136, [&] { host.setPointer(Pointer::Default); });
        p.step(138, [&] { host.setProgressValue(0); });
        p.step(140, [&] { host.setProgressText(QStringLiteral("Progress Bar")); });
        p.step(142, [&] { host.showMessage(QStringLiteral("Done.")); });
    } else {
        p.step(144, [&] { host.showMessage(QStringLiteral("No files added.")); });
    }
    p.step(146, [&] { m_importRunning = false; });
}
