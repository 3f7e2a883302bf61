// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UnoText.h"

namespace Uno {

// Both directions copy by length in UTF-16 units rather than up to a terminator, so embedded NULs
// survive.
rtl::OUString str(const QString& text)
{
    return rtl::OUString(text.utf16(), static_cast<sal_Int32>(text.size()));
}

QString str(const rtl::OUString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getStr()), text.getLength());
}

} // namespace Uno
