// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

#ifndef CERCHI_DIALOGUE_DIALOGUE_H
#define CERCHI_DIALOGUE_DIALOGUE_H

#include <array>
#include <iosfwd>

#include "geometry/circle.h"

// Runs the whole entry dialogue once: asks on `out` for the centre X, centre
// Y and radius of a circle, reading each number from `in` with read_number
// (read_number.h), writes the separator line and flushes, then asks for a
// second circle the same way. Returns the two circles in the order entered.
//
// Nothing is validated: a read that fails leaves `in` failed, every later
// read does nothing, and a value never read is 0. Each prompt reaches the
// console before its read waits only if `in` is tied to `out`, as the
// console streams are.
std::array<Circle, 2> enter_circles(std::istream& in, std::ostream& out);

#endif  // CERCHI_DIALOGUE_DIALOGUE_H
