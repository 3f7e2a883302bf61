// SPDX-License-Identifier: GPL-3.0-or-later
#include "saved/OdfCells.h"

#include <QDate>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <vector>

namespace {

const QString tableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString officeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString textNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString calcextNs =
    QStringLiteral("urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0");

// The most a repeat count may stand for: a sheet's rows, or its columns.
constexpr int mostRows = 1 << 20;
constexpr int mostColumns = 1 << 14;

int repeated(const QXmlStreamAttributes& attributes, const QString& name, int most)
{
    bool ok = false;
    const int n = attributes.value(tableNs, name).toInt(&ok);
    return ok && n > 0 ? std::min(n, most) : 1;
}

// A paragraph's text: spaces, tabs and line breaks as the marks that stand for them.
void paragraphText(QXmlStreamReader& xml, QString& text)
{
    while (xml.readNext() != QXmlStreamReader::EndElement || xml.name() != u"p") {
        if (xml.atEnd())
            return;
        if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isStartElement() && xml.namespaceUri() == textNs) {
            if (xml.name() == u"s") {
                bool ok = false;
                const int n = xml.attributes().value(textNs, QStringLiteral("c")).toInt(&ok);
                text += QString(ok ? std::clamp(n, 1, 1 << 16) : 1, QLatin1Char(' '));
            } else if (xml.name() == u"tab") {
                text += QLatin1Char('\t');
            } else if (xml.name() == u"line-break") {
                text += QLatin1Char('\n');
            }
        }
    }
}

// The days since `nullDate` of "2026-02-13" or "2026-02-13T10:30:00.5".
double dateValue(QStringView value, const QDate& nullDate)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^(-?\d+)-(\d\d)-(\d\d)(?:T(\d\d):(\d\d):(\d\d(?:\.\d+)?))?)"));
    const QRegularExpressionMatch m = form.match(value.toString());
    if (!m.hasMatch())
        return 0;
    const QDate date(m.capturedView(1).toInt(), m.capturedView(2).toInt(),
                     m.capturedView(3).toInt());
    return double(nullDate.daysTo(date)) +
           (m.capturedView(4).toDouble() * 3600 + m.capturedView(5).toDouble() * 60 +
            m.capturedView(6).toDouble()) /
               86400;
}

// The days of a duration, "PT36H00M00S" or "-PT0H30M00.25S".
double timeValue(QStringView value)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^(-)?P(?:(\d+)D)?T?(?:(\d+)H)?(?:(\d+)M)?(?:(\d+(?:\.\d+)?)S)?$)"));
    const QRegularExpressionMatch m = form.match(value.toString());
    if (!m.hasMatch())
        return 0;
    const double days = m.capturedView(2).toDouble() +
                        (m.capturedView(3).toDouble() * 3600 + m.capturedView(4).toDouble() * 60 +
                         m.capturedView(5).toDouble()) /
                            86400;
    return m.capturedView(1).isEmpty() ? days : -days;
}

// A number the office reads back: one that is not finite ("NaN") it reads as 0.
double numberValue(QStringView value)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0;
}

// One cell element's value, read to its end; `cell.kind` stays Empty for an empty cell.
void readCell(QXmlStreamReader& xml, const QDate& nullDate, SavedCell& cell)
{
    const QXmlStreamAttributes a = xml.attributes();
    cell.formula = a.hasAttribute(tableNs, QStringLiteral("formula"));
    const QStringView type = a.value(officeNs, QStringLiteral("value-type"));
    const bool error = a.value(calcextNs, QStringLiteral("value-type")) == u"error";
    QString text;
    bool paragraphs = false;
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() == textNs && xml.name() == u"p") {
            if (paragraphs)
                text += QLatin1Char('\n');
            paragraphs = true;
            paragraphText(xml, text);
        } else {
            xml.skipCurrentElement(); // comments, drawings
        }
    }
    if (error) {
        cell.kind = SavedCell::Kind::Error;
        cell.text = text;
    } else if (type == u"float" || type == u"percentage" || type == u"currency") {
        cell.kind = SavedCell::Kind::Number;
        cell.number = numberValue(a.value(officeNs, QStringLiteral("value")));
        cell.shown = type == u"percentage" ? SavedCell::Shown::Percent
                     : type == u"currency" ? SavedCell::Shown::Currency
                                           : SavedCell::Shown::Plain;
    } else if (type == u"date") {
        cell.kind = SavedCell::Kind::Number;
        cell.number = dateValue(a.value(officeNs, QStringLiteral("date-value")), nullDate);
        cell.shown = SavedCell::Shown::Date;
    } else if (type == u"time") {
        cell.kind = SavedCell::Kind::Number;
        cell.number = timeValue(a.value(officeNs, QStringLiteral("time-value")));
        cell.shown = SavedCell::Shown::Time;
    } else if (type == u"boolean") {
        cell.kind = SavedCell::Kind::Number;
        cell.number = a.value(officeNs, QStringLiteral("boolean-value")) == u"true" ? 1 : 0;
        cell.shown = SavedCell::Shown::Boolean;
    } else if (type == u"string" || paragraphs || cell.formula) {
        cell.kind = SavedCell::Kind::Text;
        cell.text = a.hasAttribute(officeNs, QStringLiteral("string-value"))
                        ? a.value(officeNs, QStringLiteral("string-value")).toString()
                        : text;
    }
}

struct Placed
{
    SavedCell cell;
    int repeat;
};

// One row's cells, read to its end.
std::vector<Placed> readRow(QXmlStreamReader& xml, const QDate& nullDate)
{
    std::vector<Placed> cells;
    int column = 0;
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() != tableNs ||
            (xml.name() != u"table-cell" && xml.name() != u"covered-table-cell")) {
            xml.skipCurrentElement();
            continue;
        }
        const int repeat =
            repeated(xml.attributes(), QStringLiteral("number-columns-repeated"), mostColumns);
        Placed placed{{}, repeat};
        placed.cell.column = column;
        readCell(xml, nullDate, placed.cell);
        if (placed.cell.kind != SavedCell::Kind::Empty || placed.cell.formula)
            cells.push_back(placed);
        column += repeat;
    }
    return cells;
}

} // namespace

bool OdfCells::read(const QByteArray& content, const std::function<void(const SavedCell&)>& cell,
                    QStringList& sheets, QString& error)
{
    QXmlStreamReader xml(content);
    QDate nullDate(1899, 12, 30);
    int row = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.namespaceUri() != tableNs)
            continue;
        if (xml.name() == u"null-date") {
            const QDate date = QDate::fromString(
                xml.attributes().value(tableNs, QStringLiteral("date-value")).toString(),
                Qt::ISODate);
            if (date.isValid())
                nullDate = date;
        } else if (xml.name() == u"table") {
            sheets << xml.attributes().value(tableNs, QStringLiteral("name")).toString();
            row = 0;
        } else if (xml.name() == u"table-row" && !sheets.isEmpty()) {
            const int repeat =
                repeated(xml.attributes(), QStringLiteral("number-rows-repeated"), mostRows);
            const std::vector<Placed> cells = readRow(xml, nullDate);
            for (int r = row; r < row + repeat && !cells.empty(); ++r)
                for (const Placed& placed : cells)
                    for (int c = 0; c < placed.repeat; ++c) {
                        SavedCell at = placed.cell;
                        at.sheet = int(sheets.size()) - 1;
                        at.row = r;
                        at.column += c;
                        cell(at);
                    }
            row += repeat;
        }
    }
    if (xml.hasError()) {
        error = QStringLiteral("its content is not well-formed XML (%1, line %2)")
                    .arg(xml.errorString())
                    .arg(xml.lineNumber());
        return false;
    }
    return true;
}
