// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

// Runs `work` on a thread of its own and `meanwhile` on this one, and returns once both have
// ended, rethrowing what `work` threw. `finished` runs on the work's thread as soon as the
// work has ended, to tell `meanwhile` to end.
void RunAside(const std::function<void()>& work, const std::function<void()>& meanwhile = {},
              const std::function<void()>& finished = {});
