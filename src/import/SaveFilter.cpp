// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/SaveFilter.h"

#include "import/StoredPrecision.h"
#include "import/TextImportOptions.h"

#include <QFileInfo>

// Turns a path's extension into a filter name, and tells from that name what the written file can
// hold. The other methods compare the name literally, so a name changed here has to change there
// as well.
QString SaveFilter::forFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("ods"))
        return QStringLiteral("calc8");
    if (suffix == QLatin1String("fods"))
        return QStringLiteral("OpenDocument Spreadsheet Flat XML");
    if (suffix == QLatin1String("xlsx"))
        return QStringLiteral("Calc MS Excel 2007 XML");
    if (suffix == QLatin1String("xls"))
        return QStringLiteral("MS Excel 97");
    if (suffix == QLatin1String("csv"))
        return TextImportOptions::FilterName;
    return {};
}

// A name not known here, the empty one included, gets the saved digits too.
int SaveFilter::digitsKept(const QString& filter)
{
    return filter == QLatin1String("MS Excel 97") ? 0 : StoredPrecision::savedDigits;
}

bool SaveFilter::isText(const QString& filter)
{
    return filter == TextImportOptions::FilterName;
}

// Counted from zero, row 65535 is the last that fits.
int SaveFilter::mostRows(const QString& filter)
{
    return filter == QLatin1String("MS Excel 97") ? 65536 : 0;
}

int SaveFilter::mostColumns(const QString& filter)
{
    return filter == QLatin1String("MS Excel 97") ? 256 : 0;
}
