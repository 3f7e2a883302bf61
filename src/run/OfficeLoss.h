// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileWatch.h"
#include "run/FileLimits.h"
#include "run/Problem.h"

// An office lost on a file, as a problem of the file.
namespace OfficeLoss {

// Why the office gave up a file, in the batch's words ("took longer than 60 s") or, for a
// trial, in the window's ("reading it took longer than 60 s").
QString words(FileWatch::Loss loss, const FileLimits& limits, bool trial = false);
Problem::Kind kind(FileWatch::Loss loss);
// "FILE": not merged: WORDS.
Problem of(FileWatch::Loss loss, const QString& file, const FileLimits& limits, bool trial = false);

} // namespace OfficeLoss
