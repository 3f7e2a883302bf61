// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/StoredZip.h"

#include <QFile>

#include <array>
#include <cstdint>

namespace {

// The CRC-32 that zip records carry, worked out a byte at a time: "123456789" gives 0xCBF43926 and
// empty data gives 0.
std::uint32_t crc32(const QByteArray& data)
{
    // Built once, on the first call; entry n is what eight single-bit steps make of the byte n.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFU;
    // The cast stops bytes from 0x80 up being sign-extended where char is signed.
    for (const char byte : data)
        crc = table[(crc ^ static_cast<std::uint8_t>(byte)) & 0xFFU] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFU;
}

// Low byte first, as zip requires: 0x0102 is written as 02 01. Bits above the sixteenth are
// dropped.
void put16(QByteArray& out, std::uint32_t value)
{
    out.append(static_cast<char>(value & 0xFFU));
    out.append(static_cast<char>((value >> 8) & 0xFFU));
}

void put32(QByteArray& out, std::uint32_t value)
{
    put16(out, value & 0xFFFFU);
    put16(out, value >> 16);
}

} // namespace

// Each entry goes into `archive` at once, while its directory record gathers in `directory` to
// follow the last entry.
bool writeStoredZip(const QString& path,
                    const std::vector<std::pair<QByteArray, QByteArray>>& entries)
{
    QByteArray archive;
    QByteArray directory;
    for (const auto& [name, data] : entries) {
        // Taken before the header is appended, since the directory record must point at the
        // header's start. After a first entry with a 5-byte name and 10 bytes of data, the second
        // starts at 30 + 5 + 10 = 45.
        const auto offset = static_cast<std::uint32_t>(archive.size());
        const std::uint32_t crc = crc32(data);
        const auto size = static_cast<std::uint32_t>(data.size());
        const auto nameSize = static_cast<std::uint32_t>(name.size());
        // Local header: version 1.0, no flags, stored, no time.
        put32(archive, 0x04034b50U);
        for (const std::uint32_t field : {10U, 0U, 0U, 0U, 0U})
            put16(archive, field);
        put32(archive, crc);
        // Compressed and uncompressed size, equal because the data is stored as it is.
        put32(archive, size);
        put32(archive, size);
        put16(archive, nameSize);
        put16(archive, 0);
        archive += name + data;
        // Its central directory record.
        put32(directory, 0x02014b50U);
        for (const std::uint32_t field : {20U, 10U, 0U, 0U, 0U, 0U})
            put16(directory, field);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        for (const std::uint32_t field : {nameSize, 0U, 0U, 0U, 0U})
            put16(directory, field);
        put32(directory, 0);
        put32(directory, offset);
        directory += name;
    }
    // Must be read before the directory is appended, while the archive's size is still the
    // directory's start.
    const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
    const auto count = static_cast<std::uint32_t>(entries.size());
    archive += directory;
    put32(archive, 0x06054b50U);
    for (const std::uint32_t field : {0U, 0U, count, count})
        put16(archive, field);
    put32(archive, static_cast<std::uint32_t>(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    QFile file(path);
    // A short write counts as failure too.
    return file.open(QIODevice::WriteOnly) && file.write(archive) == archive.size();
}
