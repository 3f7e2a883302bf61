// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <rtl/ustring.hxx>

#include <QString>

// Texts between Qt and the office: both are UTF-16, so nothing is lost either way.
namespace Uno {
rtl::OUString str(const QString& text);
QString str(const rtl::OUString& text);
} // namespace Uno
