// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Platform error numbers that some handlers treat apart from the usual report.
namespace ErrorCodes {
inline constexpr int PermissionDenied = 70;
inline constexpr int PathNotFound = 76;
inline constexpr int ObjectNotSet = 91;
inline constexpr int Overflow = 6;
inline constexpr int DivisionByZero = 11;
inline constexpr int FileNameBufferTooSmall = 20476;
} // namespace ErrorCodes
