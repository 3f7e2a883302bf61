// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PipeConnection.h"

#include <com/sun/star/io/IOException.hpp>

#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

using namespace css;

PipeConnection::PipeConnection(int fd, const rtl::OUString& description)
    : m_fd(fd), m_description(description)
{
}

PipeConnection::~PipeConnection()
{
    ::close(m_fd);
}

sal_Int32 PipeConnection::read(uno::Sequence<sal_Int8>& bytes, sal_Int32 count)
{
    if (count < 0)
        throw io::IOException(rtl::OUString("a negative count to read"));
    bytes.realloc(count);
    sal_Int8* const buffer = bytes.getArray();
    sal_Int32 got = 0;
    while (got < count) {
        const ssize_t n = ::recv(m_fd, buffer + got, size_t(count - got), 0);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw io::IOException(rtl::OUString("the office's pipe could not be read"));
        }
        got += sal_Int32(n);
    }
    if (got < count)
        bytes.realloc(got);
    return got;
}

void PipeConnection::write(const uno::Sequence<sal_Int8>& bytes)
{
    const sal_Int8* const data = bytes.getConstArray();
    const auto total = size_t(bytes.getLength());
    size_t sent = 0;
    while (sent < total) {
        // MSG_NOSIGNAL: an office that just died must not end this program by a signal.
        const ssize_t n = ::send(m_fd, data + sent, total - sent, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw io::IOException(rtl::OUString("the office's pipe could not be written"));
        }
        sent += size_t(n);
    }
}

void PipeConnection::flush() {}

void PipeConnection::close()
{
    // The descriptor stays open until the last reference goes: closing it now could hand
    // its number to another file while the bridge's reader still uses it.
    if (!m_closed.exchange(true))
        ::shutdown(m_fd, SHUT_RDWR);
}

rtl::OUString PipeConnection::getDescription()
{
    return m_description;
}
