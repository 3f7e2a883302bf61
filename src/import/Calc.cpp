// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Calc.h"

#include "import/AppendSheet.h"

#include "import/SheetBlocks.h"

#include "core/AppError.h"
#include "import/FileUrl.h"
#include "import/Layout.h"
#include "import/LoadInteractionHandler.h"
#include "import/MergeTarget.h"
#include "import/OtherApplication.h"
#include "import/SourceDates.h"
#include "import/SourceFile.h"
#include "import/StoredPrecision.h"
#include "import/TextImportOptions.h"
#include "import/TextTableReading.h"
#include "import/Uno.h"
#include "platform/FolderTrust.h"
#include "run/ProblemError.h"

#include <rtl/ref.hxx>

#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>

#include <QFileInfo>

#include <algorithm>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;
using namespace SheetBlocks;

namespace {

// What the office would find out only by asking somebody (a dialog no one answers) or by
// loading nothing: a file that is missing, not a file, unreadable or empty is named here.
// So is one reached through another user's link: that user chooses, at any moment, which
// of this user's files it is. Looked at last before the office opens the file.
void checkReadable(const QString& path)
{
    using Kind = Problem::Kind;
    const QString foreign = FolderTrust::foreignLink(path);
    if (!foreign.isEmpty())
        throw ProblemError(
            Problem::of(Kind::ForeignLink, path, QStringLiteral("not followed: ") + foreign));
    const QFileInfo info(path);
    const Kind kind = !info.exists()       ? Kind::Missing
                      : !info.isFile()     ? Kind::NotAFile
                      : !info.isReadable() ? Kind::Unreadable
                      : info.size() == 0   ? Kind::Empty
                                           : Kind::OfficeError;
    if (kind != Kind::OfficeError)
        throw ProblemError(Problem::of(kind, path));
}

ProblemError cannotOpenAs(Problem::Kind kind, const QString& path, const QString& why)
{
    return ProblemError(Problem::of(
        kind, path,
        why.isEmpty() ? QStringLiteral("the office could not open the file")
                      : QStringLiteral("the office could not open the file: %1").arg(why)));
}

// The source loaded for its append; a text table (named so, or found so by the office under
// another name) with `textOptions`, every field read as its text.
Reference<lang::XComponent> loadSource(MergeTarget& target, const QString& path,
                                       const rtl::Reference<LoadInteractionHandler>& questions,
                                       QString& textOptions)
{
    const QString context = QStringLiteral("\"%1\"").arg(path);
    auto cannotOpen = [&](const QString& officeReason) {
        // The handler's answer says why when it refused; otherwise the office's own words.
        const auto refused = questions->refusal();
        // Without the application it belongs to, the office knows no filter for it.
        if (refused && refused->kind == Problem::Kind::UnknownFormat &&
            OtherApplication::made(path))
            return ProblemError(Problem::of(Problem::Kind::NotASpreadsheet, path));
        return refused ? cannotOpenAs(refused->kind, path, refused->why)
                       : cannotOpenAs(Problem::Kind::OfficeError, path, officeReason);
    };
    auto load = [&](bool asText) {
        auto arguments = sourceLoadArguments(target.options().hidden, questions.get());
        if (asText) {
            // Named as text, read as a table: without the filter named, the office would
            // hand a .txt to its word processor.
            textOptions = TextImportOptions::forFile(path);
            const sal_Int32 n = arguments.getLength();
            arguments.realloc(n + 2);
            arguments.getArray()[n] = NewPropertyValue(
                QStringLiteral("FilterName"), uno::Any(Uno::str(TextImportOptions::FilterName)));
            arguments.getArray()[n + 1] =
                NewPropertyValue(QStringLiteral("FilterOptions"), uno::Any(Uno::str(textOptions)));
        }
        Reference<lang::XComponent> loaded;
        try {
            loaded = target.desktop()->loadComponentFromURL(Uno::str(FileUrlFromPath(path)),
                                                            rtl::OUString("_blank"), 0, arguments);
        } catch (const uno::Exception& error) {
            throw cannotOpen(Uno::describe(error));
        }
        if (!loaded.is())
            throw cannotOpen(QString());
        return loaded;
    };
    if (TextImportOptions::isTextTable(path)) {
        if (!TextImportOptions::looksLikeText(path))
            throw cannotOpenAs(Problem::Kind::Damaged, path, TextImportOptions::NotReadable);
        return load(true);
    }
    Reference<lang::XComponent> loaded = load(false);
    // A text table under a spreadsheet's name, which the office read by options of its
    // own (the last ones it was given): read again, as every text table is.
    const Reference<frame::XModel> model(loaded, UNO_QUERY);
    if (model.is()) {
        for (const beans::PropertyValue& argument : model->getArgs()) {
            rtl::OUString filter;
            if (argument.Name == "FilterName" && (argument.Value >>= filter) &&
                Uno::str(filter) == TextImportOptions::FilterName) {
                closeDocument(loaded);
                return load(true);
            }
        }
    }
    return loaded;
}

sal_Int32 rowsLanded(const MergeTarget& target, size_t fromBlock)
{
    sal_Int32 rows = 0;
    for (size_t b = fromBlock; b < target.landedBlocks().size(); ++b)
        if (!target.landedBlocks()[b].repeatsHeader)
            rows += target.landedBlocks()[b].rows;
    return rows;
}

} // namespace

uno::Sequence<beans::PropertyValue>
sourceLoadArguments(bool hidden, const Reference<task::XInteractionHandler>& questions)
{
    return Uno::properties({
        NewPropertyValue(QStringLiteral("Hidden"), uno::Any(hidden)),
        NewPropertyValue(QStringLiteral("ReadOnly"), uno::Any(true)),
        NewPropertyValue(QStringLiteral("MacroExecutionMode"),
                         uno::Any(document::MacroExecMode::NEVER_EXECUTE)),
        NewPropertyValue(QStringLiteral("UpdateDocMode"),
                         uno::Any(document::UpdateDocMode::NO_UPDATE)),
        // A merge of fifty files must not push the user's own work out of the office's
        // recent documents; the office also skips rendering a thumbnail of each source
        // on closing, which was most of the time a file took.
        NewPropertyValue(QStringLiteral("PickListEntry"), uno::Any(false)),
        NewPropertyValue(QStringLiteral("InteractionHandler"), uno::Any(questions)),
    });
}

namespace {

// A source's sheet, landed where the run's layout puts it.
class LandingSheet final : public Layout::FileSheet
{
public:
    LandingSheet(MergeTarget& target, SourceFile& file, const SourceFile::Sheet& one,
                 AppendResult& result)
        : m_target(target), m_file(file), m_one(one), m_result(result)
    {
    }
    QString name() const override { return Uno::str(m_one.name); }
    void stack() override { appendSheet(m_target, m_file, m_one, m_result); }
    void copyWhole() override { importWholeSheet(m_target, m_file, m_one, m_result); }

private:
    MergeTarget& m_target;
    SourceFile& m_file;
    const SourceFile::Sheet& m_one;
    AppendResult& m_result;
};

void appendOneSheet(MergeTarget& target, SourceFile& file, const SourceFile::Sheet& one,
                    AppendResult& result)
{
    LandingSheet landing(target, file, one, result);
    Layout::of(target.options().layout).land(target, landing);
}

// A text table's own reading of its fields, which lands in place of the office's (see
// TextTableReading); for a spreadsheet, none.
void readTextTable(MergeTarget& target, const Reference<sheet::XSpreadsheetDocument>& source,
                   bool isText, const QString& context, AppendResult& result)
{
    if (!isText) {
        target.setTextTable(std::nullopt);
        return;
    }
    const Reference<container::XIndexAccess> tables(source->getSheets(), UNO_QUERY_THROW);
    TextTableReading::Read read = TextTableReading::read(
        Reference<sheet::XSpreadsheet>(tables->getByIndex(0), UNO_QUERY_THROW),
        target.options().textAsked);
    for (const QString& note : read.conventions.notes())
        result.notes << QStringLiteral("%1: %2").arg(context, note);
    target.setTextTable(std::move(read));
}

// Appends the sheets the options take, in the order of their numbers; whether one failed.
bool appendSheets(MergeTarget& target, SourceFile& file, AppendResult& result, int sheetLimit,
                  const std::function<void()>& processEvents, int* landed)
{
    const QString context = QStringLiteral("\"%1\"").arg(file.path);
    const auto& trace = target.options().trace;
    const Reference<sheet::XSpreadsheetDocument>& source = file.document;
    bool sheetFailed = false;
    const Reference<sheet::XSpreadsheets> sheets = source->getSheets();
    const Reference<container::XIndexAccess> byIndex(sheets, UNO_QUERY_THROW);
    const sal_Int32 count = byIndex->getCount();
    // The names of all its sheets in one call, in the order of their numbers.
    const uno::Sequence<rtl::OUString> names = sheets->getElementNames();
    for (sal_Int32 i = 1; i <= count; ++i) {
        if (sheetLimit >= 0 && result.sheetsTaken >= sheetLimit)
            break;
        processEvents();
        SourceFile::Sheet one{
            i, Reference<sheet::XSpreadsheet>(byIndex->getByIndex(i - 1), UNO_QUERY_THROW), {}};
        one.name = names.getLength() == count
                       ? names[i - 1]
                       : Reference<container::XNamed>(one.sheet, UNO_QUERY_THROW)->getName();
        if (!takesSheet(target.options(), one))
            continue;
        ++result.sheetsTaken;
        // A sheet that cannot land costs that sheet alone: it is named, and the
        // file's other sheets still merge.
        try {
            appendOneSheet(target, file, one, result);
        } catch (const AppError& error) {
            result.problems.push_back(ProblemError::of(error, file.path));
            sheetFailed = true;
        }
        if (trace)
            trace(QStringLiteral("%1 sheet %2 landed").arg(context).arg(i));
        if (landed)
            ++*landed;
    }
    return sheetFailed;
}

} // namespace

AppendResult AppendSpreadsheet(MergeTarget& target, const QString& path,
                               const std::function<void()>& processEvents, int* landed,
                               int sheetLimit)
{
    const QString context = QStringLiteral("\"%1\"").arg(path);
    AppendResult result;
    Uno::guarded(context, [&] {
        const QString url = FileUrlFromPath(path);
        // A text table of no bytes is a table of no rows, as a header-only one is below.
        if (TextImportOptions::isTextTable(path) && QFileInfo(path).isFile() &&
            QFileInfo(path).size() == 0) {
            result.empty = true;
            return;
        }
        checkReadable(path);
        const rtl::Reference<LoadInteractionHandler> questions(
            new LoadInteractionHandler(target.context(), path));
        const size_t blocksBefore = target.landedBlocks().size();
        QString textOptions;
        Reference<lang::XComponent> loaded = loadSource(target, path, questions, textOptions);
        const auto& trace = target.options().trace;
        if (trace)
            trace(QStringLiteral("%1 loaded").arg(context));
        const Reference<sheet::XSpreadsheetDocument> source(loaded, UNO_QUERY);
        if (!source.is()) {
            // Opened by another application of the suite: nothing to copy, nothing to keep.
            closeDocument(loaded);
            throw ProblemError(Problem::of(Problem::Kind::NotASpreadsheet, path));
        }
        bool sheetFailed = false;
        try {
            readTextTable(target, source, !textOptions.isEmpty(), context, result);
            // The file before's values crossed while this one loaded.
            target.finishReads();
            target.setDateShift(SourceDates::shiftBetween(source, target.document()));
            const Reference<frame::XController> controller =
                Reference<frame::XModel>(loaded, UNO_QUERY_THROW)->getCurrentController();
            SourceFile file{path,
                            source,
                            controller,
                            controller->getFrame(),
                            StoredPrecision::of(source),
                            SourceFilters(source)};
            sheetFailed = appendSheets(target, file, result, sheetLimit, processEvents, landed);
        } catch (...) {
            // The window leaves a source that failed part-way open for the user to look at;
            // a batch run closes it, or a long run would keep paying for it.
            if (target.options().closeFailedSources) {
                try {
                    target.finishReads();
                    closeDocument(loaded);
                } catch (const uno::Exception&) {
                    // The office is gone or refused: the failure itself is what is reported.
                }
            }
            throw;
        }
        // The window leaves a source a sheet failed on open for the user to look at.
        if (!sheetFailed || target.options().closeFailedSources)
            target.doneWith(loaded);
        if (trace)
            trace(QStringLiteral("%1 handed back (its reads go on while the next loads)")
                      .arg(context));
        result.warnings = questions->warnings();
        if (!textOptions.isEmpty())
            result.empty = rowsLanded(target, blocksBefore) == 0 && !sheetFailed;
    });
    return result;
}
