// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ExpatStream;

#include "saved/SavedCell.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// The cells of an OpenDocument spreadsheet's content (content.xml, or a whole .fods), as the
// office reads them back: every filled cell once, repeated rows and columns each in their
// place, comments and drawings left out. Read as it streams in, never held whole.
class OdfCells
{
public:
    // Hands each filled cell to `cell`; `sheets` gets the sheets' names in order, each
    // before its cells.
    OdfCells(const std::function<void(const SavedCell&)>& cell, QStringList& sheets);
    ~OdfCells();
    OdfCells(const OdfCells&) = delete;
    OdfCells& operator=(const OdfCells&) = delete;

    // The next bytes of the content; `last` with its end. False once the XML is broken,
    // `error` then says where.
    bool take(const char* bytes, size_t size, bool last);
    QString error() const;

    // A whole content at once.
    static bool read(const QByteArray& xml, const std::function<void(const SavedCell&)>& cell,
                     QStringList& sheets, QString& error);

    struct State;

private:
    std::unique_ptr<State> m_state;
    std::unique_ptr<ExpatStream> m_stream;
};
