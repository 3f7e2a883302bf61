#include "Uno.h"

#include "AppError.h"

#include <cppuhelper/exc_hlp.hxx>

namespace Uno {

rtl::OUString str(const QString& text)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()),
                         static_cast<sal_Int32>(text.size()));
}

QString str(const rtl::OUString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getStr()), text.getLength());
}

QString describe(const css::uno::Exception& error)
{
    const QString message = str(error.Message).trimmed();
    if (!message.isEmpty())
        return message;
    const css::uno::Any any = cppu::getCaughtException();
    return str(any.getValueTypeName());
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
