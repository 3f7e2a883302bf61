// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ExceptionThrower.h"

#include <com/sun/star/uno/RuntimeException.hpp>
#include <cppuhelper/exc_hlp.hxx>
#include <typelib/typedescription.hxx>

namespace ExceptionThrower {

void hold()
{
    // The helper's types are registered on its first use.
    try {
        throw css::uno::RuntimeException();
    } catch (const css::uno::RuntimeException&) {
        (void)cppu::getCaughtException();
    }
    // Never released: the description must outlive every thread that may fail, to the end.
    static const auto* const held = new css::uno::TypeDescription(
        rtl::OUString("cppuhelper.detail.XExceptionThrower::rethrowException"));
    (void)held;
}

} // namespace ExceptionThrower
