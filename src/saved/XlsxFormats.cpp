// SPDX-License-Identifier: GPL-3.0-or-later
#include "saved/XlsxFormats.h"

#include <QHash>
#include <QXmlStreamReader>

using Shown = SavedCell::Shown;

// Sorts number formats into the few ways a number can be shown. ofStyles passes once through the
// style sheet, files each numFmt's code by id as ofCode judges it, and pushes one result for each
// xf within cellXfs, so that a cell's style number indexes the returned vector. Ids the workbook
// does not define go to ofBuiltIn. An xf is looked up as it is read, so the numFmt elements have
// to come before cellXfs.
SavedCell::Shown XlsxFormats::ofBuiltIn(int id)
{
    if (id == 9 || id == 10)
        return Shown::Percent;
    if ((id >= 5 && id <= 8) || id == 42 || id == 44)
        return Shown::Currency;
    if ((id >= 14 && id <= 17) || id == 22)
        return Shown::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return Shown::Time;
    return Shown::Plain;
}

SavedCell::Shown XlsxFormats::ofCode(const QString& code)
{
    // Tested on the raw code, as the loop below drops quoted texts and would leave nothing of
    // either word.
    if (code.contains(QLatin1String("\"TRUE\"")) && code.contains(QLatin1String("\"FALSE\"")))
        return Shown::Boolean;
    // What is left once quoted and escaped texts and bracketed conditions are taken out
    // (an elapsed time's [HH] stays a time).
    QString bare;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character stands for itself, or is padding
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i);
            const QString inside = code.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            // Only a run of one letter counts: "[HH]" adds "hh", while "[Red]" adds nothing.
            if (!inside.isEmpty() && inside.count(inside[0]) == inside.size() &&
                (inside[0] == u'h' || inside[0] == u'm' || inside[0] == u's'))
                bare += inside;
            // "[$€-407]" names a currency; "[$-409]" a language alone.
            if (inside.startsWith(u'$') && inside.size() > 1 && inside[1] != u'-')
                bare += u'$';
            // A bracket that is never closed swallows the rest of the code and ends the loop.
            i = end < 0 ? code.size() : end;
        } else if (c == u';') {
            break; // the first section says what the number is
        } else {
            bare += c.toLower();
        }
    }
    if (bare.contains(u'%'))
        return Shown::Percent;
    if (bare.contains(u'$'))
        return Shown::Currency;
    // Dates go before times, so "yyyy-mm-dd hh:mm" is a date; "mm:ss" has neither y nor d and
    // becomes a time by its s.
    if (bare.contains(u'y') || bare.contains(u'd'))
        return Shown::Date;
    if (bare.contains(u'h') || bare.contains(u's'))
        return Shown::Time;
    if (bare.contains(u'm') && !bare.contains(u'0') && !bare.contains(u'#'))
        return Shown::Date; // "mmm" alone: a month
    return Shown::Plain;
}

std::vector<SavedCell::Shown> XlsxFormats::ofStyles(const QByteArray& styles)
{
    QHash<int, Shown> own; // the workbook's own codes, by id
    std::vector<Shown> byStyle;
    QXmlStreamReader xml(styles);
    bool inCellStyles = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
            inCellStyles = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"numFmt") {
            own.insert(xml.attributes().value(QStringLiteral("numFmtId")).toInt(),
                       ofCode(xml.attributes().value(QStringLiteral("formatCode")).toString()));
        } else if (xml.name() == u"cellXfs") {
            // cellStyleXfs holds xf elements too; counting those would shift every index.
            inCellStyles = true;
        } else if (xml.name() == u"xf" && inCellStyles) {
            const int id = xml.attributes().value(QStringLiteral("numFmtId")).toInt();
            byStyle.push_back(own.contains(id) ? own.value(id) : ofBuiltIn(id));
        }
    }
    return byStyle;
}
