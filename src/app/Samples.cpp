// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Samples.h"

#include "core/AppError.h"
#include "core/Dialogs.h"
#include "core/ErrorCodes.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "filelist/FileList.h"
#include "platform/Shell.h"
#include "scan/AddFolder.h"

namespace {

// Stores the sample folder's file paths as one scrambled setting, joined with "|", and later reads
// it back, unscrambles it and adds the paths to the file list. Both directions share one byte loop
// and differ only in the shift they pass, so they must use the same key and stay exact inverses.
constexpr qsizetype MaxTextLength = 32767;

void checkLength(qsizetype length)
{
    if (length > MaxTextLength)
        throw AppError(QStringLiteral("Overflow"), ErrorCodes::Overflow);
}

// Shifts each byte by the key's byte at the same place, starting the key over when it runs out.
// The key must not be empty: it is indexed and used as a divisor.
template <class Shift>
QByteArray transform(const QByteArray& codes, const QString& key, Shift shift,
                     const std::function<void()>& processEvents)
{
    const QByteArray keyCodes = key.toLatin1();
    QByteArray result;
    result.reserve(codes.size());
    qsizetype keyPosition = 0;
    for (const char code : codes) {
        // Through unsigned char, because a signed char would turn byte 200 into -56 and spoil the
        // sums.
        const int c = static_cast<unsigned char>(code);
        const int k = static_cast<unsigned char>(keyCodes.at(keyPosition));
        keyPosition = (keyPosition + 1) % keyCodes.size();
        result.append(static_cast<char>(shift(c, k)));
        if (processEvents)
            processEvents();
    }
    return result;
}

} // namespace

Samples::Samples(Settings& settings, const AddFolder& scan, std::function<void()> processEvents)
    : m_settings(settings), m_scan(scan), m_processEvents(std::move(processEvents))
{
}

QString Samples::ScrambleText(const QString& text, const QString& key,
                              const std::function<void()>& processEvents)
{
    const QByteArray plain = text.toUtf8();
    // Counted in UTF-8 bytes, so an accented letter takes two or more of the limit.
    checkLength(plain.size());
    return QString::fromLatin1(transform(
        plain, key,
        [](int c, int k) {
            // Wraps by 255, not 256, so a sum never lands on 0: 200 + 113 = 313 is stored as 58.
            const int v = c + k;
            return v > 255 ? v - 255 : v;
        },
        processEvents));
}

QString Samples::UnscrambleText(const QString& text, const QString& key,
                                const std::function<void()>& processEvents)
{
    checkLength(text.size());
    QByteArray stored;
    stored.reserve(text.size());
    // Back to one byte per character; anything above U+00FF can't have come from scrambling and
    // becomes "?".
    for (const QChar c : text)
        stored.append(static_cast<char>(c.unicode() > 255 ? '?' : c.unicode()));
    return QString::fromUtf8(transform(
        stored, key,
        [](int c, int k) {
            // Undoes the wrap: 58 - 113 = -55, and adding 255 gives 200 again.
            const int v = c - k;
            return v < 1 ? v + 255 : v;
        },
        processEvents));
}

bool Samples::ListContainsPath(const FileList& list, const QString& path)
{
    bool found = false;
    for (int i = 1; i <= list.count(); ++i)
        if (list.textAt(i) == path)
            found = true;
    return found;
}

void Samples::ProvisionSampleList(const QString& applicationFolder)
{
    const FileNameArray names = m_scan.GetFilesInFolder(
        applicationFolder + QStringLiteral("/Samples"), QStringLiteral("*.*"));
    QString plain;
    for (int slot = 1; slot <= names.upperBound(); ++slot)
        plain +=
            applicationFolder + QStringLiteral("/Samples/") + names.at(slot) + QLatin1Char('|');
    // Drops the last "|", which would otherwise split into an empty path at the end.
    if (!plain.isEmpty())
        plain.chop(1);
    m_settings.WriteSetting(QStringLiteral("Snapshot"), ScrambleText(plain, Key, m_processEvents));
}

void Samples::AddSampleFiles(FileList& list, Dialogs& dialogs, Shell& shell,
                             const QString& applicationFolder, const QString& title)
{
    // With nothing stored this is the text "False", which goes through unscrambling like a real
    // value; the existence test below sifts the result.
    const QString stored = m_settings.ReadSetting(QStringLiteral("Snapshot"), false);
    const QString plain = UnscrambleText(stored, Key, m_processEvents);
    const QStringList pieces = plain.isEmpty() ? QStringList() : plain.split(QLatin1Char('|'));
    for (const QString& piece : pieces)
        if (Globals::PathExists(piece) && !ListContainsPath(list, piece))
            list.append(piece);
    // Asked even when no path was added.
    if (dialogs.askYesNo(title, QStringLiteral("Would you like this software to open the folder "
                                               "where these sample files are stored (so that "
                                               "you can view them before working with them)?")))
        shell.open(applicationFolder + QStringLiteral("/Samples/"));
}
