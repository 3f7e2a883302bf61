// SPDX-License-Identifier: GPL-3.0-or-later
#include "saved/XlsxStrings.h"

#include "saved/ExpatStream.h"
#include "saved/XlsxCells.h"
#include "saved/ZipArchive.h"

#include <cstring>
#include <string>

namespace {

// Packs the shared texts into one string and notes where each ends. XlsxStrings::of streams the
// part through Expat, whose callbacks gather one <si> at a time in Reading and append it when it
// closes, so a text's index is its place in the file.
struct Reading
{
    XlsxStrings& strings;
    std::string text; // the current <si>'s, as the file has it
    bool inText = false;
    int phonetic = 0;
};

void XMLCALL started(void* data, const char* name, const char** /*attributes*/)
{
    auto& r = *static_cast<Reading*>(data);
    if (r.phonetic > 0 || std::strcmp(name, "rPh") == 0)
        ++r.phonetic;
    else if (std::strcmp(name, "si") == 0)
        r.text.clear();
    else if (std::strcmp(name, "t") == 0)
        r.inText = true;
}

void XMLCALL ended(void* data, const char* name)
{
    auto& r = *static_cast<Reading*>(data);
    if (r.phonetic > 0) {
        --r.phonetic;
    } else if (std::strcmp(name, "t") == 0) {
        r.inText = false;
    } else if (std::strcmp(name, "si") == 0) {
        // Escapes are undone only on the whole text, since one may arrive split over two calls of
        // characters.
        r.strings.append(
            XlsxCells::unescaped(QString::fromUtf8(r.text.data(), qsizetype(r.text.size()))));
    }
}

void XMLCALL characters(void* data, const char* text, int length)
{
    auto& r = *static_cast<Reading*>(data);
    if (r.inText && r.phonetic == 0)
        r.text.append(text, size_t(length));
}

} // namespace

XlsxStrings XlsxStrings::of(ZipArchive& package)
{
    XlsxStrings strings;
    const QString name = QStringLiteral("xl/sharedStrings.xml");
    if (!package.contains(name))
        return strings;
    Reading reading{strings, {}, false, 0};
    ExpatStream xml(&reading, started, ended, characters);
    // A broken table gives the texts before the break, as far as it can be read.
    package.stream(name, [&](const char* bytes, size_t size, bool last) {
        return xml.take(bytes, size, last);
    });
    strings.squeeze();
    return strings;
}

void XlsxStrings::append(QStringView text)
{
    m_text.append(text);
    // An empty text is recorded too, by repeating the end before it; otherwise later indexes would
    // slip.
    m_ends.push_back(m_text.size());
}

void XlsxStrings::squeeze()
{
    m_text.squeeze();
    m_ends.shrink_to_fit();
}

QString XlsxStrings::at(qsizetype index) const
{
    if (index < 0 || index >= size())
        return {};
    // A text starts where the one before it ends: "ab", "" and "c" have the ends 2, 2 and 3, so
    // index 2 starts at 2 and is one character long.
    const qsizetype start = index == 0 ? 0 : m_ends[size_t(index - 1)];
    return m_text.mid(start, m_ends[size_t(index)] - start);
}
