// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/MergeSays.h"

// Prints one prefixed line; its converted bytes outlive the fprintf call.
void MergeSays::line(std::FILE* to, const QString& text)
{
    std::fprintf(to, "quorvane-merge: %s\n", text.toLocal8Bit().constData());
}
