// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Uno.h"

#include "core/AppError.h"

#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>

#include <cppuhelper/exc_hlp.hxx>

namespace Uno {

// Turns caught office exceptions into readable text or an AppError, and builds the property values
// that office calls take. throwOfficeError gets its wording from describe, and both must run while
// the exception is still being handled, because describe may ask the UNO runtime for the exception
// in flight. officeVersion reads the configuration instead, and answers any office exception with
// an empty text.
QString describe(const css::uno::Exception& error)
{
    QString message = str(error.Message).trimmed();
    // The office's build gives some refusals no text but the place in its source: the
    // user is told the office refused, and the place is kept for a report.
    const bool placeOnly =
        message.startsWith(QLatin1String("at ./")) && message.indexOf(QLatin1Char(' '), 3) < 0;
    // "at ./a/b.cxx:12" has no space from index 3 on, so it counts as a bare place; "at ./a
    // failed" has one and is returned as it stands.
    if (!message.isEmpty() && !placeOnly)
        return message;
    // The parameter is only known as the base Exception; the one in flight carries the name of the
    // type really thrown.
    const QString kind = str(cppu::getCaughtException().getValueTypeName());
    return placeOnly ? QStringLiteral("the office refused to go on (%1 %2)").arg(kind, message)
                     : kind;
}

void throwOfficeError(const QString& context, const css::uno::Exception& error)
{
    const QString why = describe(error);
    throw AppError(context.isEmpty() ? why : context + QStringLiteral(": ") + why);
}

css::uno::Sequence<css::beans::PropertyValue>
properties(std::initializer_list<css::beans::PropertyValue> values)
{
    css::uno::Sequence<css::beans::PropertyValue> sequence(static_cast<sal_Int32>(values.size()));
    auto* out = sequence.getArray();
    for (const auto& value : values)
        *out++ = value;
    return sequence;
}

} // namespace Uno

css::beans::PropertyValue NewPropertyValue(const QString& name, const css::uno::Any& value)
{
    css::beans::PropertyValue property;
    property.Name = Uno::str(name);
    property.Value = value;
    return property;
}

QString Uno::officeVersion(const css::uno::Reference<css::uno::XComponentContext>& context)
{
    try {
        using namespace css;
        const uno::Reference<lang::XMultiServiceFactory> provider =
            configuration::theDefaultProvider::get(context);
        uno::Sequence<uno::Any> where(1);
        where.getArray()[0] = uno::Any(NewPropertyValue(
            QStringLiteral("nodepath"), uno::Any(rtl::OUString("/org.openoffice.Setup/Product"))));
        // A missing interface throws here and so ends in the catch below, not in a null call.
        const uno::Reference<container::XNameAccess> product(
            provider->createInstanceWithArguments(
                rtl::OUString("com.sun.star.configuration.ConfigurationAccess"), where),
            uno::UNO_QUERY_THROW);
        rtl::OUString version;
        // A value that is not a string leaves the version empty.
        product->getByName(rtl::OUString("ooSetupVersionAboutBox")) >>= version;
        return str(version);
    } catch (const css::uno::Exception&) {
        return {};
    }
}
