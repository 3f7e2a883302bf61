// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ExceptionThrower.h"

#include <com/sun/star/uno/RuntimeException.hpp>
#include <cppuhelper/exc_hlp.hxx>
#include <typelib/typedescription.hxx>

namespace ExceptionThrower {

void hold()
{
    // Taken once, by whichever office bridge starts first; released only as the process
    // ends, after every thread that may fail.
    static const css::uno::TypeDescription held = [] {
        // The helper's types are registered on its first use.
        try {
            throw css::uno::RuntimeException();
        } catch (const css::uno::RuntimeException&) {
            (void)cppu::getCaughtException();
        }
        return css::uno::TypeDescription(
            rtl::OUString("cppuhelper.detail.XExceptionThrower::rethrowException"));
    }();
}

} // namespace ExceptionThrower
