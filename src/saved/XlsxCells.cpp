// SPDX-License-Identifier: GPL-3.0-or-later
#include "saved/XlsxCells.h"

#include "saved/XlsxFormats.h"
#include "saved/XlsxSheet.h"
#include "saved/XlsxStrings.h"
#include "saved/ZipArchive.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>

namespace {

// Reads an .xlsx package by following its parts. The relationships map ids to part names, the
// workbook lists the sheets with their ids, and the two together give each sheet's part in the
// workbook's order. Shared strings and styles are loaded before any sheet, since every XlsxSheet
// is given both. The sheets are then streamed one after another, handing their cells to the
// callback.
const QString relationshipsNs =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

} // namespace

// Replaces each _xHHHH_ by the UTF-16 unit it names: "a_x000D_b" gets a carriage return between a
// and b. Matches don't overlap, so an escaped underscore works: "_x005F_x000D_" becomes the
// literal text "_x000D_".
QString XlsxCells::unescaped(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString plain;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& m : escape.globalMatch(text)) {
        plain += QStringView(text).mid(from, m.capturedStart() - from);
        plain += QChar(char16_t(m.capturedView(1).toUInt(nullptr, 16)));
        from = m.capturedEnd();
    }
    return plain + text.mid(from);
}

bool XlsxCells::read(ZipArchive& package, const std::function<void(const SavedCell&)>& cell,
                     QStringList& sheets, QString& error)
{
    QHash<QString, QString> targets; // relationship id: the part it names
    QXmlStreamReader rels(package.entry(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!rels.atEnd())
        if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == u"Relationship") {
            QString target = rels.attributes().value(QStringLiteral("Target")).toString();
            // Targets are relative to the workbook's folder unless they start with a slash:
            // "worksheets/sheet1.xml" and "/xl/worksheets/sheet1.xml" both become
            // "xl/worksheets/sheet1.xml".
            target = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                                                         : QStringLiteral("xl/") + target;
            targets.insert(rels.attributes().value(QStringLiteral("Id")).toString(), target);
        }
    QStringList parts;
    QXmlStreamReader workbook(package.entry(QStringLiteral("xl/workbook.xml")));
    while (!workbook.atEnd())
        if (workbook.readNext() == QXmlStreamReader::StartElement && workbook.name() == u"sheet") {
            sheets << workbook.attributes().value(QStringLiteral("name")).toString();
            // An unknown id adds an empty name instead of nothing, which keeps parts and sheet
            // names in step.
            parts << targets.value(
                workbook.attributes().value(relationshipsNs, QStringLiteral("id")).toString());
        }
    if (parts.isEmpty() || rels.hasError() || workbook.hasError()) {
        error = QStringLiteral("its workbook part names no sheet");
        return false;
    }
    const XlsxStrings strings = XlsxStrings::of(package);
    // A package without a styles part is read with an empty list of formats.
    const std::vector<SavedCell::Shown> styles =
        package.contains(QStringLiteral("xl/styles.xml"))
            ? XlsxFormats::ofStyles(package.entry(QStringLiteral("xl/styles.xml")))
            : std::vector<SavedCell::Shown>();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // The index doubles as the cells' sheet number, so it matches `sheets` when the caller
        // passes that list in empty.
        XlsxSheet sheet(int(i), strings, styles, cell);
        if (!package.stream(parts[i], [&](const char* bytes, size_t size, bool last) {
                return sheet.take(bytes, size, last);
            })) {
            error = package.error();
            return false;
        }
    }
    return true;
}
