// SPDX-License-Identifier: GPL-3.0-or-later
#include "saved/ZipArchive.h"

#include <QFile>

#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include <zip.h>

// Reads zip entries through libzip, whole with entry or in pieces with stream. For stream, a
// second thread unpacks into a short queue while the calling thread empties it into `take`, so the
// callback runs on the caller's thread. One mutex and one condition variable cover both the queue
// and the stop flag. Failures to open or read leave their message in m_error.
ZipArchive::ZipArchive(const QString& path)
{
    int code = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (m_zip == nullptr) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        // Copied before zip_error_fini, which may free the message.
        m_error = QString::fromLocal8Bit(zip_error_strerror(&error));
        zip_error_fini(&error);
    }
}

ZipArchive::~ZipArchive()
{
    if (m_zip != nullptr)
        zip_discard(m_zip);
}

bool ZipArchive::contains(const QString& name) const
{
    return m_zip != nullptr && zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0;
}

QByteArray ZipArchive::entry(const QString& name)
{
    if (m_zip == nullptr)
        return {};
    zip_stat_t stat;
    zip_stat_init(&stat);
    const QByteArray utf8 = name.toUtf8();
    // The buffer is allocated from the stated size, so an entry without one, or with one above an
    // int's range, is refused.
    if (zip_stat(m_zip, utf8.constData(), 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0 ||
        stat.size > quint64(std::numeric_limits<int>::max())) {
        m_error = QStringLiteral("it holds no readable \"%1\"").arg(name);
        return {};
    }
    zip_file_t* file = zip_fopen(m_zip, utf8.constData(), 0);
    if (file == nullptr) {
        m_error = QString::fromLocal8Bit(zip_strerror(m_zip));
        return {};
    }
    QByteArray content(qsizetype(stat.size), Qt::Uninitialized);
    qint64 got = 0;
    while (got < content.size()) {
        const zip_int64_t n =
            zip_fread(file, content.data() + got, zip_uint64_t(content.size() - got));
        // zip_fread may give less than asked, hence the loop; an end before the stated size makes
        // the result an empty array.
        if (n <= 0)
            break;
        got += n;
    }
    if (got != content.size())
        m_error = QString::fromLocal8Bit(zip_file_strerror(file));
    zip_fclose(file);
    return got == content.size() ? content : QByteArray();
}

bool ZipArchive::stream(const QString& name,
                        const std::function<bool(const char* bytes, size_t size, bool last)>& take)
{
    if (m_zip == nullptr)
        return false;
    zip_file_t* file = zip_fopen(m_zip, name.toUtf8().constData(), 0);
    if (file == nullptr) {
        m_error = QStringLiteral("it holds no readable \"%1\"").arg(name);
        return false;
    }
    // The unpacking on a thread of its own, a few pieces ahead of `take`: each costs about
    // as much as the other, and a part of hundreds of megabytes is read in the time of one.
    struct Piece
    {
        std::vector<char> bytes;
        bool failed = false;
    };
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Piece> ready;
    bool stop = false;
    std::thread unpacking([&] {
        for (;;) {
            Piece piece;
            piece.bytes.resize(size_t(1) << 20);
            const zip_int64_t n = zip_fread(file, piece.bytes.data(), piece.bytes.size());
            piece.failed = n < 0;
            piece.bytes.resize(n > 0 ? size_t(n) : 0);
            // The end travels as an empty piece, so `take` gets its `last` call with no bytes.
            const bool end = n <= 0;
            std::unique_lock held(lock);
            // At most four pieces of up to 1 MiB wait, which bounds the memory when `take` is the
            // slower side. Testing `stop` as well lets a full queue be abandoned.
            changed.wait(held, [&] { return ready.size() < 4 || stop; });
            if (stop)
                return;
            // The final or failed piece is queued before the thread leaves, so the reader's wait
            // for a piece always ends.
            ready.push_back(std::move(piece));
            changed.notify_all();
            if (end)
                return;
        }
    });
    bool ok = true;
    for (;;) {
        Piece piece;
        {
            std::unique_lock held(lock);
            changed.wait(held, [&] { return !ready.empty(); });
            // Moved out under the lock, but `take` runs without it, so unpacking goes on
            // meanwhile.
            piece = std::move(ready.front());
            ready.pop_front();
            changed.notify_all();
        }
        const bool last = piece.failed || piece.bytes.empty();
        if (piece.failed) {
            // The thread queues a failed piece as its last act, so `file` is no longer being read
            // here.
            m_error = QString::fromLocal8Bit(zip_file_strerror(file));
            ok = false;
        } else if (!take(piece.bytes.data(), piece.bytes.size(), last)) {
            m_error = QStringLiteral("its part \"%1\" is not well-formed XML").arg(name);
            ok = false;
        }
        if (!ok || last)
            break;
    }
    {
        const std::lock_guard held(lock);
        // After a refused piece the thread may still be waiting on a full queue; without this the
        // join would never return.
        stop = true;
        changed.notify_all();
    }
    unpacking.join();
    // Closed only after the join, as the thread may be reading from `file` until then.
    zip_fclose(file);
    return ok;
}
