// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

#ifndef CERCHI_GEOMETRY_CIRCLE_H
#define CERCHI_GEOMETRY_CIRCLE_H

#include <cfloat>

// Every result must be the IEEE double product, rounded once per
// multiplication, on every build. A compiler that keeps intermediates wider
// (32-bit x86 in the x87 unit) gives other bits and quiets signalling NaNs.
static_assert(FLT_EVAL_METHOD == 0,
              "doubles are computed in wider precision here: on 32-bit x86 "
              "build with -msse2 -mfpmath=sse (GCC, Clang) or /arch:SSE2 "
              "(MSVC)");

// A circle in the plane: the centre (`x`, `y`) and the `radius`, in one
// unspecified unit of length. A plain value: it owns nothing, copies are
// field-for-field, and no invariant is enforced (a zero, negative, infinite
// or NaN radius is kept as given).
class Circle {
 public:
  // The unit circle at the origin.
  constexpr Circle() noexcept = default;

  // Stores each argument, bit for bit, in the field of the same meaning.
  constexpr Circle(double centre_x, double centre_y, double r) noexcept
      : x(centre_x), y(centre_y), radius(r) {}

  // (2 * radius) * 3.141593, multiplied in that order in double precision.
  [[nodiscard]] constexpr double circumference() const noexcept {
    return (2.0 * radius) * 3.141593;
  }

  // (radius * radius) * 3.141593, multiplied in that order in double
  // precision.
  [[nodiscard]] constexpr double area() const noexcept {
    return (radius * radius) * 3.141593;
  }

  double x = 0.0;
  double y = 0.0;
  double radius = 1.0;
};

#endif  // CERCHI_GEOMETRY_CIRCLE_H
