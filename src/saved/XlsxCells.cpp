// SPDX-License-Identifier: GPL-3.0-or-later
#include "saved/XlsxCells.h"

#include "saved/XlsxFormats.h"
#include "saved/ZipArchive.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>

namespace {

const QString relationshipsNs =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// The XML escape of a character XML cannot carry: "_x000D_" is a carriage return, and
// "_x005F_" the underscore of a text that holds such a form itself.
QString unescaped(const QString& text)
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

// The text of an element holding runs ("<si>", "<is>"), phonetic guides left out.
QString runsText(QXmlStreamReader& xml)
{
    QString text;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (xml.name() == u"rPh")
                xml.skipCurrentElement();
            else if (xml.name() == u"t")
                text += xml.readElementText();
            else
                ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return unescaped(text);
}

QStringList sharedStrings(ZipArchive& package)
{
    QStringList strings;
    if (!package.contains(QStringLiteral("xl/sharedStrings.xml")))
        return strings;
    QXmlStreamReader xml(package.entry(QStringLiteral("xl/sharedStrings.xml")));
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
            strings << runsText(xml);
    return strings;
}

// "AB12" as its column and row, from 0.
bool cellPlace(QStringView reference, int& column, int& row)
{
    int c = 0;
    qsizetype i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i)
        c = c * 26 + (reference[i].toUpper().unicode() - u'A' + 1);
    bool ok = false;
    const int r = reference.mid(i).toInt(&ok);
    if (i == 0 || !ok || r < 1)
        return false;
    column = c - 1;
    row = r - 1;
    return true;
}

// One "<c>", read to its end.
void readCell(QXmlStreamReader& xml, const QStringList& strings,
              const std::vector<SavedCell::Shown>& styles, SavedCell& cell)
{
    const QString typeName = xml.attributes().value(QStringLiteral("t")).toString();
    const qsizetype style = xml.attributes().value(QStringLiteral("s")).toInt();
    cell.shown = style >= 0 && size_t(style) < styles.size() ? styles[size_t(style)]
                                                             : SavedCell::Shown::Plain;
    QString value;
    bool hasValue = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"f") {
            cell.formula = true;
            xml.skipCurrentElement();
        } else if (xml.name() == u"v") {
            value = xml.readElementText();
            hasValue = true;
        } else if (xml.name() == u"is") {
            value = runsText(xml);
            hasValue = true;
        } else {
            xml.skipCurrentElement();
        }
    }
    if (!hasValue) {
        if (cell.formula)
            cell.kind = SavedCell::Kind::Text;
        return;
    }
    if (typeName == u"s") {
        bool ok = false;
        const int index = value.toInt(&ok);
        cell.kind = SavedCell::Kind::Text;
        cell.text = ok && index >= 0 && index < strings.size() ? strings[index] : QString();
    } else if (typeName == u"str" || typeName == u"inlineStr") {
        cell.kind = SavedCell::Kind::Text;
        cell.text = typeName == u"str" ? unescaped(value) : value;
    } else if (typeName == u"e") {
        cell.kind = SavedCell::Kind::Error;
        cell.text = value;
    } else {
        cell.kind = SavedCell::Kind::Number;
        if (typeName == u"b")
            cell.shown = SavedCell::Shown::Boolean;
        bool ok = false;
        cell.number = value.toDouble(&ok);
        if (!ok)
            cell.number = value.compare(u"NaN", Qt::CaseInsensitive) == 0 ? std::nan("") : 0;
    }
}

bool readSheet(const QByteArray& content, int sheet, const QStringList& strings,
               const std::vector<SavedCell::Shown>& styles,
               const std::function<void(const SavedCell&)>& cell)
{
    QXmlStreamReader xml(content);
    int row = -1;
    int column = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row") {
            bool ok = false;
            const int r = xml.attributes().value(QStringLiteral("r")).toInt(&ok);
            row = ok && r > 0 ? r - 1 : row + 1;
            column = -1;
        } else if (xml.name() == u"c" && row >= 0) {
            SavedCell at;
            at.sheet = sheet;
            if (!cellPlace(xml.attributes().value(QStringLiteral("r")), at.column, at.row)) {
                at.column = column + 1;
                at.row = row;
            }
            column = at.column;
            readCell(xml, strings, styles, at);
            if (at.kind != SavedCell::Kind::Empty)
                cell(at);
        }
    }
    return !xml.hasError();
}

} // namespace

bool XlsxCells::read(ZipArchive& package, const std::function<void(const SavedCell&)>& cell,
                     QStringList& sheets, QString& error)
{
    QHash<QString, QString> targets; // relationship id: the part it names
    QXmlStreamReader rels(package.entry(QStringLiteral("xl/_rels/workbook.xml.rels")));
    while (!rels.atEnd())
        if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == u"Relationship") {
            QString target = rels.attributes().value(QStringLiteral("Target")).toString();
            target = target.startsWith(QLatin1Char('/')) ? target.mid(1)
                                                         : QStringLiteral("xl/") + target;
            targets.insert(rels.attributes().value(QStringLiteral("Id")).toString(), target);
        }
    QStringList parts;
    QXmlStreamReader workbook(package.entry(QStringLiteral("xl/workbook.xml")));
    while (!workbook.atEnd())
        if (workbook.readNext() == QXmlStreamReader::StartElement && workbook.name() == u"sheet") {
            sheets << workbook.attributes().value(QStringLiteral("name")).toString();
            parts << targets.value(
                workbook.attributes().value(relationshipsNs, QStringLiteral("id")).toString());
        }
    if (parts.isEmpty() || rels.hasError() || workbook.hasError()) {
        error = QStringLiteral("its workbook part names no sheet");
        return false;
    }
    const QStringList strings = sharedStrings(package);
    const std::vector<SavedCell::Shown> styles =
        package.contains(QStringLiteral("xl/styles.xml"))
            ? XlsxFormats::ofStyles(package.entry(QStringLiteral("xl/styles.xml")))
            : std::vector<SavedCell::Shown>();
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (!readSheet(package.entry(parts[i]), int(i), strings, styles, cell)) {
            error = QStringLiteral("its part \"%1\" is not well-formed XML").arg(parts[i]);
            return false;
        }
    return true;
}
