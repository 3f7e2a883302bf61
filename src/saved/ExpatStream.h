// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <expat.h>

#include <cstddef>

// One expat parser, fed a piece at a time: the readers of saved files stream their XML
// through it with handlers of their own.
class ExpatStream
{
public:
    ExpatStream(void* state, XML_StartElementHandler started, XML_EndElementHandler ended,
                XML_CharacterDataHandler characters);
    ~ExpatStream();
    ExpatStream(const ExpatStream&) = delete;
    ExpatStream& operator=(const ExpatStream&) = delete;

    // The next bytes; `last` with the end. False once the XML is broken.
    bool take(const char* bytes, size_t size, bool last);
    // Where and why it broke: "mismatched tag, line 3".
    QString error() const;

private:
    XML_Parser m_parser;
};
