// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

#ifndef CERCHI_DIALOGUE_NEAREST_DOUBLE_H
#define CERCHI_DIALOGUE_NEAREST_DOUBLE_H

#include <cstddef>

// The most significant digits nearest_double takes: enough for any decimal
// halfway between two doubles and one digit more, which read_number sets
// for the digits it drops (read_number.cpp says why that rounds right).
inline constexpr std::size_t kMaxSignificantDigits = 769;

// The double nearest to 0.D × 10^point, where D is the `count` decimal
// digits ('0' to '9') at `digits`, the first of them not '0'; ties go to the
// even double. `count` is at most kMaxSignificantDigits; with none the
// result is 0. A value beyond the largest double (once rounded) gives
// +infinity; one below half the smallest subnormal gives 0, and one between
// them is rounded into the subnormals.
//
// Exact integer arithmetic in a fixed space of under 1 KiB: no floating
// point step and no library conversion, so every build gives the same bits.
double nearest_double(const char* digits, std::size_t count, long long point);

#endif  // CERCHI_DIALOGUE_NEAREST_DOUBLE_H
