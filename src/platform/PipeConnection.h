// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/connection/XConnection.hpp>
#include <cppuhelper/implbase1.hxx>

#include <atomic>

// The UNO bridge's byte stream over a socket this program opened and checked itself (see
// OfficePipe), so that the bridge talks to no other peer than the one checked. The bridge
// reads on one thread and writes on another; closing wakes a blocked read.
class PipeConnection : public cppu::WeakImplHelper1<css::connection::XConnection>
{
public:
    // Takes over the descriptor.
    PipeConnection(int fd, const rtl::OUString& description);
    ~PipeConnection() override;
    PipeConnection(const PipeConnection&) = delete;
    PipeConnection& operator=(const PipeConnection&) = delete;

    // Exactly `count` bytes, fewer only when the office has closed its end.
    sal_Int32 SAL_CALL read(css::uno::Sequence<sal_Int8>& bytes, sal_Int32 count) override;
    void SAL_CALL write(const css::uno::Sequence<sal_Int8>& bytes) override;
    void SAL_CALL flush() override;
    void SAL_CALL close() override;
    rtl::OUString SAL_CALL getDescription() override;

private:
    const int m_fd;
    const rtl::OUString m_description;
    std::atomic<bool> m_closed = false;
};
