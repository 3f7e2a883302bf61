// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/Uno.h"

#include "core/AppError.h"

#include <cppuhelper/exc_hlp.hxx>

namespace Uno {

QString describe(const css::uno::Exception& error)
{
    QString message = str(error.Message).trimmed();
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
