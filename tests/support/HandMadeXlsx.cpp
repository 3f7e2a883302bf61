// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/HandMadeXlsx.h"

#include "support/StoredZip.h"

namespace {
const QByteArray Main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
// Used both as the namespace of the r: prefix in the workbook and as the stem of the relationship
// types.
const QByteArray Relations = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const QByteArray Package = "http://schemas.openxmlformats.org/package/2006";
const QByteArray Types = "application/vnd.openxmlformats-";
} // namespace

// One pass over the sheets collects their content types, relationships, workbook entries and
// parts. The fixed parts, which need those lists complete, are then put in front, and the result
// is that of writing the zip.
bool writeHandMadeXlsx(const QString& path, const std::vector<HandMadeSheet>& sheets, int activeTab,
                       const QByteArray& sharedStrings)
{
    QByteArray types = "<Types xmlns=\"" + Package +
                       "/content-types\"><Default Extension=\"rels\" " + "ContentType=\"" + Types +
                       "package.relationships+xml\"/><Override " +
                       "PartName=\"/xl/workbook.xml\" ContentType=\"" + Types +
                       "officedocument.spreadsheetml.sheet.main+xml\"/>";
    QByteArray links = "<Relationships xmlns=\"" + Package + "/relationships\">";
    QByteArray listed;
    std::vector<std::pair<QByteArray, QByteArray>> parts;
    for (size_t i = 0; i < sheets.size(); ++i) {
        // This number ties a sheet's pieces together and starts at 1: sheets[0] is sheet1.xml with
        // sheetId 1 and rId1. The workbook's r:id must match the relationship's Id, or the sheet
        // cannot be found.
        const QByteArray n = QByteArray::number(qulonglong(i) + 1);
        types += "<Override PartName=\"/xl/worksheets/sheet" + n + ".xml\" ContentType=\"" + Types +
                 "officedocument.spreadsheetml.worksheet+xml\"/>";
        links += "<Relationship Id=\"rId" + n + "\" Type=\"" + Relations +
                 "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        // The name goes in as it stands, so a character such as & must already be escaped by the
        // caller.
        listed +=
            "<sheet name=\"" + sheets[i].name + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        parts.emplace_back("xl/worksheets/sheet" + n + ".xml",
                           "<worksheet xmlns=\"" + Main + "\">" + sheets[i].body + "</worksheet>");
    }
    // Each .rels part has its own ids, so the rId1 that leads to the workbook does not clash with
    // the first sheet's rId1.
    parts.insert(
        parts.begin(),
        {{"[Content_Types].xml", types + "</Types>"},
         {"_rels/.rels", "<Relationships xmlns=\"" + Package +
                             "/relationships\"><Relationship Id=\"rId1\" Type=\"" + Relations +
                             "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                             "</Relationships>"},
         {"xl/workbook.xml", "<workbook xmlns=\"" + Main + "\" xmlns:r=\"" + Relations +
                                 "\"><bookViews><workbookView activeTab=\"" +
                                 QByteArray::number(activeTab) + "\"/></bookViews><sheets>" +
                                 listed + "</sheets></workbook>"},
         {"xl/_rels/workbook.xml.rels", links + "</Relationships>"}});
    // Without shared texts the part is left out altogether.
    if (!sharedStrings.isEmpty())
        parts.emplace_back("xl/sharedStrings.xml",
                           "<sst xmlns=\"" + Main + "\">" + sharedStrings + "</sst>");
    return writeStoredZip(path, parts);
}

QByteArray handMadeRow(const std::vector<QByteArray>& values)
{
    QByteArray row = "<sheetData><row r=\"1\">";
    // The column is a single letter, so a row can hold at most 26 values. Two values land in A1
    // and B1.
    char column = 'A';
    for (const QByteArray& value : values)
        row += QByteArray("<c r=\"") + column++ + "1\"><v>" + value + "</v></c>";
    return row + "</row></sheetData>";
}
