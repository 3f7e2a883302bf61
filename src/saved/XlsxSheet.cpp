// SPDX-License-Identifier: GPL-3.0-or-later
#include "saved/XlsxSheet.h"

#include "saved/ExpatStream.h"
#include "saved/XlsxCells.h"
#include "saved/XlsxStrings.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

// Turns one worksheet's XML into SavedCell values while its bytes arrive. take feeds the Expat
// stream, which calls started, characters and ended with this State: started notes a cell's place,
// style and type, characters gathers its value, and ended has finish convert it and hand it to the
// callback. Whatever must last from one call to the next is kept here. The strings, styles and
// callback are held by reference, so they must outlive the sheet.
struct XlsxSheet::State
{
    State(int sheet_, const XlsxStrings& strings_, const std::vector<SavedCell::Shown>& styles_,
          const std::function<void(const SavedCell&)>& cell_)
        : sheet(sheet_), strings(strings_), styles(styles_), cell(cell_)
    {
    }

    int sheet;
    const XlsxStrings& strings;
    const std::vector<SavedCell::Shown>& styles;
    const std::function<void(const SavedCell&)>& cell;

    int row = -1;
    int column = -1;
    SavedCell current;
    std::string type;
    std::string value; // the <v>'s text, or an inline string's
    bool inCell = false;
    bool collecting = false;
    bool hasValue = false;
    int inlineDepth = 0; // within <is>
    int phonetic = 0;    // within <rPh>, which is no part of the text
};

namespace {

const char* attribute(const char** attributes, const char* name)
{
    // Expat lists names and values by turns, with a null pointer after the last pair.
    for (int i = 0; attributes[i] != nullptr; i += 2)
        if (std::strcmp(attributes[i], name) == 0)
            return attributes[i + 1];
    return nullptr;
}

int number(const char* text, int otherwise)
{
    int n = 0;
    if (text == nullptr)
        return otherwise;
    // Parsing stops at the first character that is no digit, so "12x" gives 12; no digits at all,
    // or a number too large for an int, gives `otherwise`.
    const char* end = text + std::strlen(text);
    return std::from_chars(text, end, n).ec == std::errc() ? n : otherwise;
}

// "AB12" as its column and row, from 0.
bool place(const char* reference, int& column, int& row)
{
    if (reference == nullptr)
        return false;
    int c = 0;
    const char* p = reference;
    // Letters count from 1 to 26, there being no zero: "AB" is 1 * 26 + 2 = 28, so column 27 from
    // 0.
    for (; *p >= 'A' && *p <= 'Z'; ++p)
        c = c * 26 + (*p - 'A' + 1);
    int r = 0;
    if (p == reference || std::from_chars(p, p + std::strlen(p), r).ec != std::errc() || r < 1)
        return false;
    column = c - 1;
    row = r - 1;
    return true;
}

void finish(XlsxSheet::State& s)
{
    SavedCell& cell = s.current;
    // A cell with only a style is dropped; a formula without a saved result is still reported, as
    // an empty text.
    if (!s.hasValue) {
        if (cell.formula) {
            cell.kind = SavedCell::Kind::Text;
            s.cell(cell);
        }
        return;
    }
    if (s.type == "s") {
        // Stays -1 where the value holds no usable number, and XlsxStrings::at answers that with
        // an empty text.
        int index = -1;
        std::from_chars(s.value.data(), s.value.data() + s.value.size(), index);
        cell.kind = SavedCell::Kind::Text;
        cell.text = s.strings.at(index);
    } else if (s.type == "str" || s.type == "inlineStr") {
        cell.kind = SavedCell::Kind::Text;
        cell.text = XlsxCells::unescaped(QString::fromUtf8(s.value));
    } else if (s.type == "e") {
        cell.kind = SavedCell::Kind::Error;
        cell.text = QString::fromUtf8(s.value);
    } else {
        cell.kind = SavedCell::Kind::Number;
        if (s.type == "b")
            cell.shown = SavedCell::Shown::Boolean;
        const char* begin = s.value.data();
        const char* end = begin + s.value.size();
        // An empty value, one that does not start as a number, or one beyond a double's range
        // becomes 0.
        if (std::from_chars(begin, end, cell.number).ec != std::errc())
            cell.number = s.value == "NaN" ? std::nan("") : 0;
    }
    s.cell(cell);
}

void XMLCALL started(void* data, const char* name, const char** attributes)
{
    auto& s = *static_cast<XlsxSheet::State*>(data);
    // Counts depth: the rPh and each element inside it add one, and ended takes one off for each,
    // so a <t> in there never starts or stops the collecting.
    if (s.phonetic > 0 || std::strcmp(name, "rPh") == 0) {
        ++s.phonetic;
        return;
    }
    if (std::strcmp(name, "row") == 0) {
        // The row is kept from 0 but written from 1: after row 4, a row without a number defaults
        // to 6 - 1 = 5. The first one gets 1 - 1 = 0.
        s.row = number(attribute(attributes, "r"), s.row + 2) - 1;
        s.column = -1;
    } else if (std::strcmp(name, "c") == 0 && s.row >= 0) {
        s.current = SavedCell();
        s.current.sheet = s.sheet;
        // A cell without a usable reference comes right after the one before it, even where that
        // one had skipped columns.
        if (!place(attribute(attributes, "r"), s.current.column, s.current.row)) {
            s.current.column = s.column + 1;
            s.current.row = s.row;
        }
        s.column = s.current.column;
        const int style = number(attribute(attributes, "s"), 0);
        s.current.shown = style >= 0 && size_t(style) < s.styles.size() ? s.styles[size_t(style)]
                                                                        : SavedCell::Shown::Plain;
        const char* type = attribute(attributes, "t");
        s.type = type != nullptr ? type : "n";
        s.value.clear();
        s.inCell = true;
        s.hasValue = false;
    } else if (s.inCell && std::strcmp(name, "f") == 0) {
        s.current.formula = true;
    } else if (s.inCell && std::strcmp(name, "v") == 0) {
        s.collecting = true;
        // Set by the element and not by its text, so an empty <v> still counts as a value.
        s.hasValue = true;
    } else if (s.inCell && std::strcmp(name, "is") == 0) {
        ++s.inlineDepth;
        s.hasValue = true;
    } else if (s.inlineDepth > 0 && std::strcmp(name, "t") == 0) {
        s.collecting = true;
    }
}

void XMLCALL ended(void* data, const char* name)
{
    auto& s = *static_cast<XlsxSheet::State*>(data);
    if (s.phonetic > 0) {
        --s.phonetic;
        return;
    }
    if (std::strcmp(name, "v") == 0 || std::strcmp(name, "t") == 0) {
        // The value is not cleared here: an inline string in several runs has several <t>, which
        // are joined until the next cell starts.
        s.collecting = false;
    } else if (std::strcmp(name, "is") == 0) {
        --s.inlineDepth;
    } else if (std::strcmp(name, "c") == 0 && s.inCell) {
        s.inCell = false;
        finish(s);
    }
}

void XMLCALL characters(void* data, const char* text, int length)
{
    auto& s = *static_cast<XlsxSheet::State*>(data);
    // Expat may deliver one text in several calls, so each is appended.
    if (s.collecting && s.phonetic == 0)
        s.value.append(text, size_t(length));
}

} // namespace

// m_state is declared before m_stream, so it exists when its address is passed on and is destroyed
// only after the stream.
XlsxSheet::XlsxSheet(int sheet, const XlsxStrings& strings,
                     const std::vector<SavedCell::Shown>& styles,
                     const std::function<void(const SavedCell&)>& cell)
    : m_state(std::make_unique<State>(sheet, strings, styles, cell)),
      m_stream(std::make_unique<ExpatStream>(m_state.get(), started, ended, characters))
{
}

// Defined here because unique_ptr needs State and ExpatStream as complete types to delete them.
XlsxSheet::~XlsxSheet() = default;

bool XlsxSheet::take(const char* bytes, size_t size, bool last)
{
    return m_stream->take(bytes, size, last);
}
