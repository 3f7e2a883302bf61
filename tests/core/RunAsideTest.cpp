// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RunAside.h"
#include "core/AppError.h"

#include <atomic>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

// The loop runs until the work says it has ended, and what the work left is there once
// RunAside returns; what it threw reaches the caller, after `finished` has ended the loop.
TEST(RunAside, theLoopRunsUntilTheWorkEndsAndItsFailureReachesTheCaller)
{
    for (const bool fails : {false, true}) {
        std::atomic<bool> done{false};
        int result = 0;
        int turns = 0;
        const auto run = [&] {
            RunAside(
                [&] {
                    result = 42;
                    if (fails)
                        throw AppError(QStringLiteral("the work failed"));
                },
                [&] {
                    while (!done)
                        ++turns, std::this_thread::yield();
                },
                [&] { done = true; });
        };
        if (fails) {
            EXPECT_THROW(run(), AppError);
        } else {
            run();
            EXPECT_EQ(result, 42);
        }
        EXPECT_TRUE(done);
    }
}
