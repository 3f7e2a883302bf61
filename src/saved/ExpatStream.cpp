// SPDX-License-Identifier: GPL-3.0-or-later
#include "saved/ExpatStream.h"

#include <climits>

// Wraps an expat parser that calls the given handlers from within take(), passing them `state`,
// which must therefore outlive the parsing. Naming UTF-8 here overrides the encoding a document
// declares.
ExpatStream::ExpatStream(void* state, XML_StartElementHandler started, XML_EndElementHandler ended,
                         XML_CharacterDataHandler characters)
    : m_parser(XML_ParserCreate("UTF-8"))
{
    XML_SetUserData(m_parser, state);
    XML_SetElementHandler(m_parser, started, ended);
    XML_SetCharacterDataHandler(m_parser, characters);
}

ExpatStream::~ExpatStream()
{
    XML_ParserFree(m_parser);
}

bool ExpatStream::take(const char* bytes, size_t size, bool last)
{
    // expat counts a piece in an int.
    constexpr size_t most = INT_MAX / 2;
    // Only the final piece may carry `last`: 2147483648 bytes go as two pieces of 1073741823 and
    // one of 2.
    for (; size > most; bytes += most, size -= most)
        if (XML_Parse(m_parser, bytes, int(most), XML_FALSE) != XML_STATUS_OK)
            return false;
    return XML_Parse(m_parser, bytes, int(size), last ? XML_TRUE : XML_FALSE) == XML_STATUS_OK;
}

QString ExpatStream::error() const
{
    return QStringLiteral("%1, line %2")
        .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(m_parser))))
        .arg(XML_GetCurrentLineNumber(m_parser));
}
