// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

struct zip;

// A zip file read entry by entry (the package of an .ods or an .xlsx).
class ZipArchive
{
public:
    explicit ZipArchive(const QString& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Empty where the file could not be opened as a zip: `error` says why.
    bool isOpen() const { return m_zip != nullptr; }
    QString error() const { return m_error; }

    bool contains(const QString& name) const;
    // The entry's whole content; an empty array, and `error`, where it cannot be read.
    QByteArray entry(const QString& name);
    // The entry's content handed to `take` a piece at a time, the last with `last`; false,
    // and `error`, where it cannot be read or `take` refuses a piece.
    bool stream(const QString& name,
                const std::function<bool(const char* bytes, size_t size, bool last)>& take);

private:
    zip* m_zip = nullptr;
    QString m_error;
};
