// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/StoredPrecision.h"

#include "import/Uno.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XModel.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace css;

namespace StoredPrecision {

// Judges by the filter the document was loaded with; the result is meant as `digits` for `same`.
// No model, no filter name or another filter gives 0, an exact comparison.
int of(const uno::Reference<uno::XInterface>& document)
{
    const uno::Reference<frame::XModel> model(document, uno::UNO_QUERY);
    if (!model.is())
        return 0;
    for (const beans::PropertyValue& argument : model->getArgs()) {
        if (argument.Name != "FilterName")
            continue;
        rtl::OUString filter;
        argument.Value >>= filter;
        // "MS Excel 97", "Calc MS Excel 2007 XML", "Calc Office Open XML", ...
        const QString name = Uno::str(filter);
        return name.contains(QLatin1String("Excel")) ||
                       name.contains(QLatin1String("Office Open XML"))
                   ? 15
                   : 0;
    }
    return 0;
}

bool keeps(double value, int digits)
{
    if (digits <= 0)
        return true;
    // What a saved file makes of a NaN or an infinity is not the number.
    if (!std::isfinite(value))
        return false;
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return std::strtod(text, nullptr) == value;
}

bool same(const uno::Any& was, const uno::Any& now, int digits)
{
    double a = 0;
    double b = 0;
    // Text or an empty value does not convert to a double, so such pairs must match as they are.
    if (!(was >>= a) || !(now >>= b))
        return was == now;
    if (a == b || (std::isnan(a) && std::isnan(b)))
        return true;
    // A NaN or infinity that got this far has no equal partner.
    if (digits <= 0 || !std::isfinite(a) || !std::isfinite(b))
        return false;
    // As the file would have written the merged result.
    char first[32];
    char second[32];
    // At 15 digits 2.0000000000000004 and 2 both print as "2", while 2.00000000000001 keeps its
    // last digit and differs.
    std::snprintf(first, sizeof first, "%.*g", digits, a);
    std::snprintf(second, sizeof second, "%.*g", digits, b);
    return std::strcmp(first, second) == 0;
}

} // namespace StoredPrecision
