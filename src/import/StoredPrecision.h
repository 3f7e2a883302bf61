// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <com/sun/star/uno/Any.hxx>
#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XInterface.hpp>

// How much of a formula's result a file keeps. The Excel formats keep 15 significant
// digits: the file holds 0.3 for 3 × 0.1, while the merged sheet computes
// 0.30000000000000004. A result that agrees at the file's own precision is the result the
// file had; the office's own formats keep every digit.
namespace StoredPrecision {
// The significant digits the loaded document's format keeps; 0 for every one.
int of(const css::uno::Reference<css::uno::XInterface>& document);
// Whether two values the office handed over are the same at `digits` (0: exactly). Two
// NaNs are the same value.
bool same(const css::uno::Any& was, const css::uno::Any& now, int digits);
// Whether a number comes back the same from `digits` significant digits (0: always; never
// for a NaN or an infinity).
bool keeps(double value, int digits);
// What the office writes of a number in a saved file: 15 significant digits in every
// format but .xls, which holds the number itself.
constexpr int savedDigits = 15;
} // namespace StoredPrecision
