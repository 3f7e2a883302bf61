// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ExpatStream;
class XlsxStrings;

#include "saved/SavedCell.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// One worksheet part of an .xlsx, read as it streams out of its package: a merged sheet of
// millions of cells is read at the pace of the unpacking, and never held whole.
class XlsxSheet
{
public:
    XlsxSheet(int sheet, const XlsxStrings& strings, const std::vector<SavedCell::Shown>& styles,
              const std::function<void(const SavedCell&)>& cell);
    ~XlsxSheet();
    XlsxSheet(const XlsxSheet&) = delete;
    XlsxSheet& operator=(const XlsxSheet&) = delete;

    // The next bytes of the part; `last` with its end. False once the XML is broken.
    bool take(const char* bytes, size_t size, bool last);

    struct State;

private:
    std::unique_ptr<State> m_state;
    std::unique_ptr<ExpatStream> m_stream;
};
