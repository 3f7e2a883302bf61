// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/LoadInteractionHandler.h"

#include "core/FaultPoint.h"
#include "import/TextImportOptions.h"

#include "import/Uno.h"
#include <iterator>

#include <com/sun/star/beans/Optional.hpp>
#include <com/sun/star/document/AmbigousFilterRequest.hpp>
#include <com/sun/star/document/BrokenPackageRequest.hpp>
#include <com/sun/star/document/FilterOptionsRequest.hpp>
#include <com/sun/star/document/LockFileCorruptRequest.hpp>
#include <com/sun/star/document/LockFileIgnoreRequest.hpp>
#include <com/sun/star/document/LockedDocumentRequest.hpp>
#include <com/sun/star/document/NoSuchFilterRequest.hpp>
#include <com/sun/star/document/OwnLockOnDocumentRequest.hpp>
#include <com/sun/star/document/XInteractionFilterOptions.hpp>
#include <com/sun/star/task/ErrorCodeRequest.hpp>
#include <com/sun/star/task/InteractionRequestStringResolver.hpp>
#include <com/sun/star/task/PasswordRequest.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionApprove.hpp>
#include <com/sun/star/task/XInteractionDisapprove.hpp>

using namespace css;
using uno::Reference;
using uno::UNO_QUERY;

namespace {

using Continuations = uno::Sequence<Reference<task::XInteractionContinuation>>;

// The continuation of the given kind the office offers; empty when it offers none.
template <class Kind> Reference<Kind> offered(const Continuations& continuations)
{
    for (const auto& continuation : continuations)
        if (Reference<Kind> found{continuation, UNO_QUERY}; found.is())
            return found;
    return {};
}

// Picks the continuation of the given kind; false when the office did not offer it.
template <class Kind> bool choose(const Continuations& continuations)
{
    const Reference<Kind> continuation = offered<Kind>(continuations);
    if (continuation.is())
        continuation->select();
    return continuation.is();
}

// Ends the question without a yes: abort where offered, else "no".
void refuse(const Continuations& continuations)
{
    if (!choose<task::XInteractionAbort>(continuations))
        choose<task::XInteractionDisapprove>(continuations);
}

template <class Request> bool is(const uno::Any& request)
{
    return request.isExtractableTo(cppu::UnoType<Request>::get());
}

// The office's error codes: a warning bit, the area that raised it, a class and a number.
constexpr sal_uInt32 WarningBit = 0x80000000U;
constexpr sal_uInt32 ClassShift = 8;
constexpr sal_uInt32 ClassMask = 31U << ClassShift;

// What the office says for the codes of its spreadsheet import, in its own words.
QString textOfCode(sal_uInt32 code)
{
    switch (code) {
    case 0x80041101U: // more rows than a sheet has
    case 0x80041102U:
        return QStringLiteral("The data could not be loaded completely because the maximum "
                              "number of rows per sheet was exceeded.");
    case 0x80041103U:
        return QStringLiteral("The data could not be loaded completely because the maximum "
                              "number of columns per sheet was exceeded.");
    case 0x80041104U:
        return QStringLiteral("Not all sheets have been loaded because the maximum number of "
                              "sheets was exceeded.");
    case 0x80041105U:
        return QStringLiteral("The data could not be loaded completely because the maximum "
                              "number of characters per cell was exceeded.");
    default:
        break;
    }
    // Otherwise its class says what kind of trouble it is.
    static const char* const classes[] = {"an error",
                                          "the load was aborted",
                                          "a general error",
                                          "it does not exist",
                                          "it already exists",
                                          "access was denied",
                                          "a path error",
                                          "it is locked",
                                          "a wrong parameter",
                                          "no space was left",
                                          "it is not supported",
                                          "a read error",
                                          "a write error",
                                          "an unknown error",
                                          "a wrong version",
                                          "a wrong format",
                                          "it could not be created",
                                          "an import problem",
                                          "an export problem"};
    const sal_uInt32 kind = (code & ClassMask) >> ClassShift;
    const QString what = kind < std::size(classes) ? QString::fromLatin1(classes[kind])
                                                   : QStringLiteral("a problem");
    return QStringLiteral("the office reported %1 (code 0x%2)")
        .arg(what)
        .arg(code, 8, 16, QLatin1Char('0'));
}

// Answers the office's request for filter options: the text filter gets the file's own
// encoding and separator, any other filter keeps the office's defaults. The office asks
// the text question of anything it did not recognise, a damaged binary spreadsheet too:
// that is refused, or its bytes would be merged as rows of text. Returns why it refused.
QString answerFilterOptions(const document::FilterOptionsRequest& request, const QString& path,
                            const Continuations& continuations)
{
    const Reference<document::XInteractionFilterOptions> options =
        offered<document::XInteractionFilterOptions>(continuations);
    if (!options.is()) {
        refuse(continuations);
        return {};
    }
    rtl::OUString filter;
    for (const beans::PropertyValue& property : request.rProperties)
        if (property.Name == "FilterName")
            property.Value >>= filter;
    const bool asText = Uno::str(filter) == TextImportOptions::FilterName;
    if (asText && !TextImportOptions::looksLikeText(path)) {
        refuse(continuations);
        return TextImportOptions::NotReadable;
    }
    if (asText)
        options->setFilterOptions(Uno::properties(
            {NewPropertyValue(QStringLiteral("FilterName"), uno::Any(filter)),
             NewPropertyValue(QStringLiteral("FilterOptions"),
                              uno::Any(Uno::str(TextImportOptions::forFile(path))))}));
    options->select();
    return {};
}

} // namespace

LoadInteractionHandler::LoadInteractionHandler(const Reference<uno::XComponentContext>& context,
                                               QString path)
    : m_context(context), m_path(std::move(path))
{
}

QString
LoadInteractionHandler::officeText(const Reference<task::XInteractionRequest>& request) const
{
    // The office has no text to hand out for its error codes over the API.
    if (task::ErrorCodeRequest error; request->getRequest() >>= error)
        return textOfCode(static_cast<sal_uInt32>(error.ErrCode));
    try {
        const beans::Optional<rtl::OUString> text =
            task::InteractionRequestStringResolver::create(m_context)
                ->getStringFromInformationalRequest(request);
        if (text.IsPresent && !text.Value.isEmpty())
            return Uno::str(text.Value).simplified();
    } catch (const uno::Exception&) {
        // No text to be had: the request's kind names it below.
    }
    uno::Exception error;
    if (request->getRequest() >>= error) {
        QString message = Uno::str(error.Message).simplified();
        // A debugging build's message is only the place in its source: no reason.
        if (!message.isEmpty() && !message.startsWith(QLatin1String("at ./")))
            return message;
    }
    return QStringLiteral("the office asked about %1")
        .arg(Uno::str(request->getRequest().getValueTypeName()));
}

void LoadInteractionHandler::handle(const Reference<task::XInteractionRequest>& request)
{
    const uno::Any question = request->getRequest();
    const Continuations continuations = request->getContinuations();
    QString refused;
    using Kind = Problem::Kind;
    Kind kind = Kind::OfficeError;
    QString warning;

    // A lock that may not be opened read-only is staged at the first question: no known
    // input asks so (sources load read-only, without lock files).
    if (FaultPoint::reached("locked") || is<document::LockedDocumentRequest>(question) ||
        is<document::OwnLockOnDocumentRequest>(question) ||
        is<document::LockFileIgnoreRequest>(question) ||
        is<document::LockFileCorruptRequest>(question)) {
        // Read-only is all the merge needs, and it leaves the lock holder undisturbed.
        if (!choose<task::XInteractionApprove>(continuations)) {
            refuse(continuations);
            refused = QStringLiteral("locked");
            kind = Kind::Locked;
        }
    } else if (document::FilterOptionsRequest options; question >>= options) {
        refused = answerFilterOptions(options, m_path, continuations);
        kind = Kind::Damaged;
    } else if (is<task::PasswordRequest>(question)) {
        refuse(continuations);
        refused = QStringLiteral("password-protected");
        kind = Kind::PasswordProtected;
    } else if (is<document::BrokenPackageRequest>(question)) {
        // Repairing behind the user's back could merge values the file never had.
        if (!choose<task::XInteractionDisapprove>(continuations))
            refuse(continuations);
        refused = QStringLiteral("damaged (open it in the office to repair it)");
        kind = Kind::Damaged;
    } else if (task::ErrorCodeRequest error; question >>= error) {
        const bool isWarning = (static_cast<sal_uInt32>(error.ErrCode) & WarningBit) != 0;
        if (isWarning && choose<task::XInteractionApprove>(continuations)) {
            warning = officeText(request);
        } else {
            refuse(continuations);
            refused = officeText(request);
        }
    } else if (is<document::NoSuchFilterRequest>(question) ||
               is<document::AmbigousFilterRequest>(question)) {
        refuse(continuations);
        refused = QStringLiteral("not a format the office can read");
        kind = Kind::UnknownFormat;
    } else {
        refuse(continuations);
        refused = officeText(request);
    }

    const std::lock_guard lock(m_mutex);
    // The first refusal says why; the office's "aborted" after it only follows from it.
    if (!refused.isEmpty() && !m_refusal)
        m_refusal = Refusal{kind, refused};
    if (!warning.isEmpty() && !m_warnings.contains(warning))
        m_warnings << warning;
}

std::optional<LoadInteractionHandler::Refusal> LoadInteractionHandler::refusal() const
{
    const std::lock_guard lock(m_mutex);
    return m_refusal;
}

QStringList LoadInteractionHandler::warnings() const
{
    const std::lock_guard lock(m_mutex);
    return m_warnings;
}
