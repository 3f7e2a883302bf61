// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RunAside.h"

#include <exception>
#include <thread>

void RunAside(const std::function<void()>& work, const std::function<void()>& meanwhile,
              const std::function<void()>& finished)
{
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        if (finished)
            finished();
    });
    if (meanwhile)
        meanwhile();
    // Whatever ended `meanwhile` (the application quitting, say), the work is never left
    // running.
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}
