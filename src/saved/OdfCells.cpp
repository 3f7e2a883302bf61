// SPDX-License-Identifier: GPL-3.0-or-later
#include "saved/OdfCells.h"

#include <QDate>
#include <QRegularExpression>

#include "saved/ExpatStream.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The office writes its files with the standard prefixes (table:, office:, text:, calcext:),
// and this reads only what it has just written: names are compared as written, which
// costs a fraction of resolving every name's namespace across hundreds of megabytes.
bool named(const char* name, const char* prefixed)
{
    return std::strcmp(name, prefixed) == 0;
}

// expat hands attributes over as one flat array, name then value, ended by a null, hence the step
// of two. Null means the attribute is absent; a value found belongs to expat and has to be copied
// to outlast the handler.
const char* attribute(const char** attributes, const char* prefixed)
{
    for (int i = 0; attributes[i] != nullptr; i += 2)
        if (named(attributes[i], prefixed))
            return attributes[i + 1];
    return nullptr;
}

// The most a repeat count may stand for: a sheet's rows, or its columns.
constexpr int mostRows = 1 << 20;
constexpr int mostColumns = 1 << 14;

// A count that is absent, unreadable, too big for an int or below 1 stands for one cell or row, so
// positions still move on. Larger counts are cut to `most`: 20000 columns become 16384.
int repeated(const char* value, int most)
{
    int n = 0;
    if (value == nullptr ||
        std::from_chars(value, value + std::strlen(value), n).ec != std::errc() || n < 1)
        return 1;
    return std::min(n, most);
}

// The days since `nullDate` of "2026-02-13" or "2026-02-13T10:30:00.5".
double dateValue(const char* value, const QDate& nullDate)
{
    // The time part is optional; its groups are then empty and count as 0 below.
    static const QRegularExpression form(
        QStringLiteral(R"(^(-?\d+)-(\d\d)-(\d\d)(?:T(\d\d):(\d\d):(\d\d(?:\.\d+)?))?)"));
    const QRegularExpressionMatch m = form.match(QString::fromUtf8(value ? value : ""));
    if (!m.hasMatch())
        return 0;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Whole days plus the time as a fraction of 86400 seconds: with 30 December 1899 as day 0,
    // "2026-02-13T10:30:00" is 46066 + 37800 / 86400 = 46066.4375.
    return double(nullDate.daysTo(date)) +
           (m.captured(4).toDouble() * 3600 + m.captured(5).toDouble() * 60 +
            m.captured(6).toDouble()) /
               86400;
}

// The days of a duration, "PT36H00M00S" or "-PT0H30M00.25S".
double timeValue(const char* value)
{
    static const QRegularExpression form(
        QStringLiteral(R"(^(-)?P(?:(\d+)D)?T?(?:(\d+)H)?(?:(\d+)M)?(?:(\d+(?:\.\d+)?)S)?$)"));
    const QRegularExpressionMatch m = form.match(QString::fromUtf8(value ? value : ""));
    if (!m.hasMatch())
        return 0;
    // Hours may exceed a day: "PT36H00M00S" is 129600 / 86400 = 1.5. The sign is captured apart
    // and applied to the whole sum at the end.
    const double days =
        m.captured(2).toDouble() + (m.captured(3).toDouble() * 3600 +
                                    m.captured(4).toDouble() * 60 + m.captured(5).toDouble()) /
                                       86400;
    return m.captured(1).isEmpty() ? days : -days;
}

// A number the office reads back: one that is not finite ("NaN") it reads as 0.
double numberValue(const char* value)
{
    // from_chars ignores the locale, so the decimal point is a dot on every system.
    double number = 0;
    if (value == nullptr ||
        std::from_chars(value, value + std::strlen(value), number).ec != std::errc())
        return 0;
    return std::isfinite(number) ? number : 0;
}

// A filled cell of the row being read, with the number of neighbouring columns it stands for.
struct Placed
{
    SavedCell cell;
    int repeat;
};

} // namespace

// What the expat handlers share between calls. Position counters run through the whole content,
// the row's cells gather until its end tag, and the cell fields are set anew by startCell. The
// callback and the list of sheets are held by reference, so both must outlive the reading.
struct OdfCells::State
{
    State(const std::function<void(const SavedCell&)>& cell_, QStringList& sheets_)
        : cell(cell_), sheets(sheets_)
    {
    }

    const std::function<void(const SavedCell&)>& cell;
    QStringList& sheets;
    // Stands unless the content names another. Dates are converted as their cell starts, so a null
    // date counts only for the cells after it.
    QDate nullDate{1899, 12, 30};
    int tables = 0; // how deep in tables: a table within a cell is no sheet's
    int row = 0;
    int rowRepeat = 1;
    int column = 0;
    // Held back until the row ends, as a repeated row hands them all out again for each of its
    // rows.
    std::vector<Placed> rowCells;
    bool inRow = false;
    // The cell being read.
    bool inCell = false;
    int cellRepeat = 1;
    SavedCell current;
    std::string text;     // its paragraphs, UTF-8
    std::string typeText; // office:value-type
    std::string stringValue;
    bool hasStringValue = false;
    bool error = false;
    int paragraphs = 0;
    bool inParagraph = false;
    bool wantsText = false; // a number's paragraphs only repeat it
    int skipping = 0;       // depth within a comment or a drawing
};

namespace {

// Takes all that the start tag tells: position, repeat, type and value. Text cells stay Empty
// here, since whether they hold any text shows only once their paragraphs are read; endCell
// settles them.
void startCell(OdfCells::State& s, const char** a)
{
    s.inCell = true;
    s.cellRepeat = repeated(attribute(a, "table:number-columns-repeated"), mostColumns);
    s.current = SavedCell();
    s.current.column = s.column;
    s.current.formula = attribute(a, "table:formula") != nullptr;
    const char* type = attribute(a, "office:value-type");
    s.typeText = type ? type : "";
    const char* calc = attribute(a, "calcext:value-type");
    s.error = calc != nullptr && std::strcmp(calc, "error") == 0;
    const char* string = attribute(a, "office:string-value");
    s.hasStringValue = string != nullptr;
    s.stringValue = string ? string : "";
    s.text.clear();
    s.paragraphs = 0;
    s.wantsText = true;
    SavedCell& c = s.current;
    if (s.typeText == "float" || s.typeText == "percentage" || s.typeText == "currency") {
        c.kind = SavedCell::Kind::Number;
        c.number = numberValue(attribute(a, "office:value"));
        c.shown = s.typeText == "percentage" ? SavedCell::Shown::Percent
                  : s.typeText == "currency" ? SavedCell::Shown::Currency
                                             : SavedCell::Shown::Plain;
        // An error may be typed as a number, and its name then stands in the paragraphs, so these
        // are still gathered. This needs `error` to be set above.
        s.wantsText = s.error;
    } else if (s.typeText == "date") {
        c.kind = SavedCell::Kind::Number;
        c.number = dateValue(attribute(a, "office:date-value"), s.nullDate);
        c.shown = SavedCell::Shown::Date;
    } else if (s.typeText == "time") {
        c.kind = SavedCell::Kind::Number;
        c.number = timeValue(attribute(a, "office:time-value"));
        c.shown = SavedCell::Shown::Time;
    } else if (s.typeText == "boolean") {
        const char* value = attribute(a, "office:boolean-value");
        c.kind = SavedCell::Kind::Number;
        c.number = value != nullptr && std::strcmp(value, "true") == 0 ? 1 : 0;
        c.shown = SavedCell::Shown::Boolean;
    }
}

// Settles the kind. An error wins over whatever the type said and takes its name from the
// paragraphs. A cell still Empty becomes a text if it is typed so, has a paragraph or holds a
// formula, and its string-value attribute goes before the paragraphs, even when it is empty.
void endCell(OdfCells::State& s)
{
    s.inCell = false;
    SavedCell& c = s.current;
    if (s.error) {
        c.kind = SavedCell::Kind::Error;
        c.text = QString::fromUtf8(s.text);
    } else if (c.kind == SavedCell::Kind::Empty &&
               (s.typeText == "string" || s.paragraphs > 0 || c.formula)) {
        c.kind = SavedCell::Kind::Text;
        c.text = QString::fromUtf8(s.hasStringValue ? s.stringValue : s.text);
    }
    if (c.kind != SavedCell::Kind::Empty || c.formula)
        s.rowCells.push_back({c, s.cellRepeat});
    // Unfilled cells move the column too: after an empty cell repeated 3 times from column 0, the
    // next one is at column 3.
    s.column += s.cellRepeat;
}

void endRow(OdfCells::State& s)
{
    s.inRow = false;
    // A cell at column 1 repeated 3 times, in row 4 repeated twice, is handed out six times:
    // columns 1 to 3 of rows 4 and 5. A row without filled cells skips the loop, so a long empty
    // stretch costs nothing.
    for (int r = s.row; r < s.row + s.rowRepeat && !s.rowCells.empty(); ++r)
        for (const Placed& placed : s.rowCells)
            for (int c = 0; c < placed.repeat; ++c) {
                SavedCell at = placed.cell;
                // The sheet's name was added when its table started, so the last name in the list
                // is the current sheet.
                at.sheet = int(s.sheets.size()) - 1;
                at.row = r;
                at.column += c;
                s.cell(at);
            }
    s.row += s.rowRepeat;
}

// The innermost state is asked first: a skipped element, then a paragraph, then a cell, and only
// then the table's structure. This keeps a table inside a drawing from being taken for a sheet.
void XMLCALL started(void* data, const char* name, const char** a)
{
    auto& s = *static_cast<OdfCells::State*>(data);
    if (s.skipping > 0) {
        ++s.skipping;
        return;
    }
    if (s.inParagraph) {
        if (named(name, "text:s")) {
            // A run of spaces is written as one element with a count; without the count it is a
            // single space.
            const int n = repeated(attribute(a, "text:c"), 1 << 16);
            s.text.append(size_t(n), ' ');
        } else if (named(name, "text:tab")) {
            s.text += '\t';
        } else if (named(name, "text:line-break")) {
            s.text += '\n';
        }
        return; // spans and links: their text is the paragraph's
    }
    if (s.inCell) {
        if (named(name, "text:p")) {
            if (s.paragraphs++ > 0)
                s.text += '\n';
            s.inParagraph = true;
        } else {
            // Counts the element itself; whatever it contains raises the depth further, and
            // ended() brings it back to 0 at its own end tag.
            s.skipping = 1; // comments, drawings
        }
        return;
    }
    if (named(name, "table:table")) {
        if (s.tables++ == 0) {
            const char* title = attribute(a, "table:name");
            s.sheets << QString::fromUtf8(title ? title : "");
            s.row = 0;
        }
    } else if (named(name, "table:null-date")) {
        const QDate date =
            QDate::fromString(QString::fromUtf8(attribute(a, "table:date-value")), Qt::ISODate);
        // A missing or unreadable date leaves the previous one in force.
        if (date.isValid())
            s.nullDate = date;
    } else if (s.tables == 1 && named(name, "table:table-row")) {
        s.inRow = true;
        s.rowRepeat = repeated(attribute(a, "table:number-rows-repeated"), mostRows);
        // endRow leaves the cells in place, so they have to go before the next row gathers its
        // own.
        s.rowCells.clear();
        s.column = 0;
    } else if (s.inRow &&
               (named(name, "table:table-cell") || named(name, "table:covered-table-cell"))) {
        startCell(s, a);
    }
}

void XMLCALL ended(void* data, const char* name)
{
    auto& s = *static_cast<OdfCells::State*>(data);
    if (s.skipping > 0) {
        --s.skipping;
        return;
    }
    if (s.inParagraph) {
        if (named(name, "text:p"))
            s.inParagraph = false;
        return;
    }
    // No name is needed here: a cell's children are paragraphs or skipped, both dealt with above,
    // so this end tag is the cell's.
    if (s.inCell) {
        endCell(s);
    } else if (s.inRow && named(name, "table:table-row")) {
        endRow(s);
    } else if (named(name, "table:table")) {
        --s.tables;
    }
}

// expat may deliver one text in several calls, so each is appended.
void XMLCALL characters(void* data, const char* text, int length)
{
    auto& s = *static_cast<OdfCells::State*>(data);
    if (s.inParagraph && s.skipping == 0 && s.wantsText)
        s.text.append(text, size_t(length));
}

} // namespace

// The state is made first because the stream takes its address; it lives on the heap, so that
// address stays put.
OdfCells::OdfCells(const std::function<void(const SavedCell&)>& cell, QStringList& sheets)
    : m_state(std::make_unique<State>(cell, sheets)),
      m_stream(std::make_unique<ExpatStream>(m_state.get(), started, ended, characters))
{
}

// Defined here, where State and ExpatStream are complete types, as the unique_ptrs need to delete
// them.
OdfCells::~OdfCells() = default;

bool OdfCells::take(const char* bytes, size_t size, bool last)
{
    return m_stream->take(bytes, size, last);
}

QString OdfCells::error() const
{
    return QStringLiteral("its content is not well-formed XML (%1)").arg(m_stream->error());
}

// On failure, the cells and sheet names handed out before the break stay with the caller.
bool OdfCells::read(const QByteArray& xml, const std::function<void(const SavedCell&)>& cell,
                    QStringList& sheets, QString& error)
{
    OdfCells content(cell, sheets);
    if (content.take(xml.constData(), size_t(xml.size()), true))
        return true;
    error = content.error();
    return false;
}
