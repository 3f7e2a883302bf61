// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/OtherApplication.h"

#include "saved/ZipArchive.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// An OpenDocument type other than a spreadsheet's.
bool otherOpenDocument(const QByteArray& mimetype)
{
    static const QByteArray Family = "application/vnd.oasis.opendocument.";
    return mimetype.startsWith(Family) && !mimetype.contains("spreadsheet");
}

// The first bytes of an entry, never the whole of one a file makes large.
QByteArray headOf(ZipArchive& zip, const QString& name)
{
    constexpr size_t Enough = 256;
    QByteArray head;
    zip.stream(name, [&](const char* bytes, size_t size, bool) {
        head.append(bytes, qsizetype(std::min(size, Enough - size_t(head.size()))));
        return size_t(head.size()) < Enough;
    });
    return head;
}

} // namespace

namespace OtherApplication {

bool made(const QString& path)
{
    ZipArchive zip(path);
    if (zip.isOpen()) {
        if (zip.contains(QStringLiteral("mimetype")))
            return otherOpenDocument(headOf(zip, QStringLiteral("mimetype")).trimmed());
        // Office Open XML: a word processor's or a presentation's main part.
        return !zip.contains(QStringLiteral("xl/workbook.xml")) &&
               (zip.contains(QStringLiteral("word/document.xml")) ||
                zip.contains(QStringLiteral("ppt/presentation.xml")));
    }
    // A flat OpenDocument file says what it is in its root element.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static const QRegularExpression declared(QStringLiteral("office:mimetype=\"([^\"]+)\""));
    const QRegularExpressionMatch match = declared.match(QString::fromUtf8(file.read(4096)));
    return match.hasMatch() && otherOpenDocument(match.captured(1).toUtf8());
}

} // namespace OtherApplication
