// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

#include "geometry/circle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ios>
#include <iterator>
#include <limits>
#include <string>
#include <type_traits>

#include "tests/bits.h"

namespace {

static_assert(std::is_trivially_copyable_v<Circle>);
static_assert(std::is_standard_layout_v<Circle>);
static_assert(!std::is_polymorphic_v<Circle>);
static_assert(sizeof(Circle) == 3 * sizeof(double));
static_assert(offsetof(Circle, x) < offsetof(Circle, y));
static_assert(offsetof(Circle, y) < offsetof(Circle, radius));
static_assert(std::is_nothrow_constructible_v<Circle, double, double, double>);
static_assert(noexcept(Circle().area()) && noexcept(Circle().circumference()));
static_assert(Circle().radius == 1.0 && Circle(1.0, 2.0, 3.0).y == 2.0);

::testing::AssertionResult has_bits(double value, std::uint64_t expected) {
  const std::uint64_t got = bits(value);
  if (got == expected) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << std::hex << std::showbase << "bits "
                                       << got << ", expected " << expected;
}

// Through a volatile, so that the value is made at run time and no
// arithmetic on it is folded by the compiler. The double is written through
// memory, not returned: a double returned on 32-bit x86 passes through the
// x87 stack when the call is not inlined, and that quiets a signalling NaN.
void from_bits(std::uint64_t pattern, double& out) {
  volatile std::uint64_t copy = pattern;
  const std::uint64_t loaded = copy;
  std::memcpy(&out, &loaded, sizeof out);
}

double opaque(double value) {
  volatile double copy = value;
  return copy;
}

const double kPi = 3.141593;

TEST(Circle, DefaultIsTheUnitCircleAtTheOrigin) {
  const Circle c;
  EXPECT_TRUE(has_bits(c.x, bits(0.0)));
  EXPECT_TRUE(has_bits(c.y, bits(0.0)));
  EXPECT_TRUE(has_bits(c.radius, bits(1.0)));
  EXPECT_TRUE(has_bits(c.area(), bits(kPi)));
  EXPECT_TRUE(has_bits(c.circumference(), bits(2.0 * kPi)));
}

TEST(Circle, StoresArgumentsInOrder) {
  const Circle c(opaque(1.5), opaque(-2.5), opaque(4.0));
  EXPECT_EQ(c.x, 1.5);
  EXPECT_EQ(c.y, -2.5);
  EXPECT_EQ(c.radius, 4.0);
}

// Every field keeps the exact bits it is given, and so does every copy:
// NaN payloads (signalling ones included), signed zeros, subnormals, extremes.
TEST(Circle, StoresAndCopiesBitForBit) {
  const std::uint64_t patterns[] = {
      0x7ff0000000000001,  // signalling NaN, smallest payload
      0x7ff4000000000123,  // signalling NaN
      0xfff0000000c0ffee,  // negative signalling NaN
      0x7ff8000000000000,  // quiet NaN
      0x7ff80000deadbeef,  // quiet NaN with a payload
      0xfff8000000000001,  // negative quiet NaN
      0x8000000000000000,  // -0.0
      0x0000000000000001,  // smallest subnormal
      0x800fffffffffffff,  // largest negative subnormal
      0x7fefffffffffffff,  // largest double
      0x7ff0000000000000,  // +infinity
      0xfff0000000000000,  // -infinity
  };
  constexpr std::size_t n = std::size(patterns);
  for (std::size_t i = 0; i < n; ++i) {
    // Each pattern in every field, the others holding different patterns.
    const std::uint64_t px = patterns[i];
    const std::uint64_t py = patterns[(i + 1) % n];
    const std::uint64_t pr = patterns[(i + 2) % n];
    const std::string label = "patterns " + std::to_string(i) + ", " +
                              std::to_string((i + 1) % n) + ", " +
                              std::to_string((i + 2) % n);
    double x = 0.0;
    double y = 0.0;
    double radius = 0.0;
    from_bits(px, x);
    from_bits(py, y);
    from_bits(pr, radius);
    const Circle made(x, y, radius);
    const Circle copied(made);
    Circle assigned;
    assigned = copied;
    for (const Circle* c :
         {&made, &copied, static_cast<const Circle*>(&assigned)}) {
      EXPECT_TRUE(has_bits(c->x, px)) << label;
      EXPECT_TRUE(has_bits(c->y, py)) << label;
      EXPECT_TRUE(has_bits(c->radius, pr)) << label;
    }
  }
}

// Expected results as IEEE double bit patterns, computed with exact rational
// arithmetic rounded to double after each multiplication. The radii are chosen
// so that other orders of multiplication, wider intermediates (x87 extended
// precision) or a more precise pi each give different bits for some row.
TEST(Circle, CircumferenceAndAreaAreExactDoubleProducts) {
  struct Case {
    double radius;
    std::uint64_t circumference;
    std::uint64_t area;
  };
  const Case cases[] = {
      {1.0, 0x401921fb82c2bd7f, 0x400921fb82c2bd7f},
      {0.5, 0x400921fb82c2bd7f, 0x3fe921fb82c2bd7f},
      {0.3, 0x3ffe28c769b67cfe, 0x3fd21877a5d3e499},    // r * (r * pi) differs
      {2.1, 0x402a63ae7c7fad5f, 0x402bb57735ec760a},    // wider r * r differs
      {367.7, 0x40a20ca7ad0ec163, 0x4119ecc6d677b191},  // wider 2r * pi differs
      {-2.5, 0xc02f6a7a63736cdf, 0x4033a28c7e28240b},
      {1.2e-322, 0x0000000000000097,
       0x0000000000000000},  // 2 * (r * pi) differs
      {6.858410257358684e-160, 0x1f0e4acecd0e85ce, 0x000000000004905b},
      {5e-324, 0x0000000000000006, 0x0000000000000000},
      {1e154, 0x6012beaeefdcbe43, 0x7ff0000000000000},  // r * r overflows
      {1e200, 0x69a06abe0453c1b0, 0x7ff0000000000000},
      {std::numeric_limits<double>::max(), 0x7ff0000000000000,
       0x7ff0000000000000},
  };
  for (const Case& tc : cases) {
    const Circle c(0.0, 0.0, opaque(tc.radius));
    EXPECT_TRUE(has_bits(c.circumference(), tc.circumference))
        << "radius " << tc.radius;
    EXPECT_TRUE(has_bits(c.area(), tc.area)) << "radius " << tc.radius;
  }
}

TEST(Circle, SpecialRadiiFollowIeeeArithmetic) {
  const double inf = std::numeric_limits<double>::infinity();
  const Circle unit;
  struct Case {
    const char* name;
    double radius;
    double circumference;
    double area;
  };
  const Case cases[] = {
      {"zero", 0.0, 0.0, 0.0},
      {"negative zero", -0.0, -0.0, 0.0},
      {"minus one", -1.0, -unit.circumference(), unit.area()},
      {"infinity", inf, inf, inf},
      {"minus infinity", -inf, -inf, inf},
  };
  for (const Case& tc : cases) {
    const Circle c(0.0, 0.0, opaque(tc.radius));
    EXPECT_TRUE(has_bits(c.radius, bits(tc.radius))) << tc.name;
    EXPECT_TRUE(has_bits(c.circumference(), bits(tc.circumference))) << tc.name;
    EXPECT_TRUE(has_bits(c.area(), bits(tc.area))) << tc.name;
  }

  const Circle nan(0.0, 0.0, opaque(std::nan("")));
  EXPECT_TRUE(std::isnan(nan.circumference()));
  EXPECT_TRUE(std::isnan(nan.area()));
}

}  // namespace
