// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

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

private:
    zip* m_zip = nullptr;
    QString m_error;
};
