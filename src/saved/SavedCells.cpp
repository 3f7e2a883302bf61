// SPDX-License-Identifier: GPL-3.0-or-later
#include "saved/SavedCells.h"

#include "saved/OdfCells.h"
#include "saved/XlsxCells.h"
#include "saved/ZipArchive.h"

#include <QFile>
#include <QFileInfo>

#include <vector>

// Chooses a reader by the file's suffix, ignoring case, and feeds it piece by piece. A .fods is
// plain XML and goes straight from disk to OdfCells; the others are opened as zip packages, from
// which XlsxCells takes its parts or OdfCells gets content.xml. read() doesn't ask reads() first:
// a suffix it doesn't know is treated like .ods. Cells are handed out while reading, so a failure
// can follow cells already delivered.
bool SavedCells::reads(const QString& suffix)
{
    const QString s = suffix.toLower();
    return s == QLatin1String("ods") || s == QLatin1String("fods") || s == QLatin1String("xlsx");
}

bool SavedCells::read(const QString& path, const std::function<void(const SavedCell&)>& cell,
                      QStringList& sheets, QString& error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("fods")) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            error = file.errorString();
            return false;
        }
        OdfCells content(cell, sheets);
        std::vector<char> buffer(size_t(1) << 20);
        for (;;) {
            const qint64 n = file.read(buffer.data(), qint64(buffer.size()));
            if (n < 0) {
                error = file.errorString();
                return false;
            }
            // The read that returns 0 bytes is passed on as well, as the end: XML cut off in the
            // middle shows up only then.
            if (!content.take(buffer.data(), size_t(n), n == 0)) {
                error = content.error();
                return false;
            }
            if (n == 0)
                return true;
        }
    }
    ZipArchive package(path);
    if (!package.isOpen()) {
        error = package.error();
        return false;
    }
    if (suffix == QLatin1String("xlsx"))
        return XlsxCells::read(package, cell, sheets, error);
    OdfCells content(cell, sheets);
    bool broken = false;
    const bool read = package.stream(QStringLiteral("content.xml"),
                                     [&](const char* bytes, size_t size, bool last) {
                                         // Returning false stops the stream. The flag remembers
                                         // that the XML was the cause, so the error below comes
                                         // from the reader and not from the package.
                                         broken = !content.take(bytes, size, last);
                                         return !broken;
                                     });
    if (!read)
        error = broken ? content.error() : package.error();
    return read;
}
