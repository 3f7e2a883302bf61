// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Exception.hpp>
#include <com/sun/star/uno/Sequence.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>

#include "platform/UnoText.h"

#include <QString>

#include <initializer_list>

// Small bridges between Qt texts, UNO values and the program's own error type.
namespace Uno {

// The description of an office error: its message, or its type when it has none.
QString describe(const css::uno::Exception& error);

css::uno::Sequence<css::beans::PropertyValue>
properties(std::initializer_list<css::beans::PropertyValue> values);

[[noreturn]] void throwOfficeError(const QString& context, const css::uno::Exception& error);

// Runs office calls, turning any office error into an AppError whose description starts
// with `context` (when given).
template <class Work> auto guarded(const QString& context, Work&& work)
{
    try {
        return work();
    } catch (const css::uno::Exception& error) {
        throwOfficeError(context, error);
    }
}

// The office's version as its About box gives it ("7.4.7.2"); "" when it does not say.
QString officeVersion(const css::uno::Reference<css::uno::XComponentContext>& context);

} // namespace Uno

// One UNO property value from a name and a value.
css::beans::PropertyValue NewPropertyValue(const QString& name, const css::uno::Any& value);
