// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

// The conversion as the reader uses it: exact decimals of doubles and of the
// midpoints between them, spelt in several ways, must read back as rounding
// to nearest, ties to even, says. The exact decimals come from a decimal
// multiplication here, apart from the code under test.
#include "dialogue/nearest_double.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ios>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue/read_number.h"
#include "tests/bits.h"

namespace {

// A decimal `digits` × 10^exponent, no leading zero.
struct Decimal {
  std::string digits;
  long long exponent;
};

// The exact decimal of mantissa × 2^power, by schoolbook multiplication in
// base 10^9.
Decimal exact(std::uint64_t mantissa, int power) {
  std::vector<std::uint64_t> limbs;  // base 10^9, least significant first
  for (; mantissa != 0; mantissa /= 1'000'000'000) {
    limbs.push_back(mantissa % 1'000'000'000);
  }
  const auto multiply = [&limbs](std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (std::uint64_t& limb : limbs) {
      const std::uint64_t t = limb * factor + carry;
      limb = t % 1'000'000'000;
      carry = t / 1'000'000'000;
    }
    for (; carry != 0; carry /= 1'000'000'000) {
      limbs.push_back(carry % 1'000'000'000);
    }
  };
  // 2^power = 5^-power / 10^-power when power is negative; 13 fives or 29
  // twos at a time.
  for (int left = power < 0 ? -power : power; left > 0;) {
    const int step = std::min(left, power < 0 ? 13 : 29);
    std::uint64_t factor = 1;
    for (int i = 0; i < step; ++i) {
      factor *= power < 0 ? 5 : 2;
    }
    multiply(factor);
    left -= step;
  }
  std::string digits = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(limbs[i]);
    digits += std::string(9 - part.size(), '0') + part;
  }
  return {digits, power < 0 ? power : 0};
}

// The same decimal with `zeros` more digits.
Decimal padded(Decimal d, std::size_t zeros) {
  d.digits += std::string(zeros, '0');
  d.exponent -= static_cast<long long>(zeros);
  return d;
}
// One unit less in the last digit.
Decimal less_one_unit(Decimal d) {
  std::size_t i = d.digits.size() - 1;
  for (; d.digits[i] == '0'; --i) {
    d.digits[i] = '9';
  }
  --d.digits[i];
  return d;
}
// The decimals just below and just above `d`, 40 digits further out.
Decimal just_below(const Decimal& d) { return less_one_unit(padded(d, 40)); }
Decimal just_above(const Decimal& d) {
  Decimal above = padded(d, 40);
  above.digits.back() = '1';
  return above;
}

// Ways of writing one decimal that the reader must take alike.
std::vector<std::string> spellings(const Decimal& d) {
  const auto n = static_cast<long long>(d.digits.size());
  const auto e = [](long long power) { return "e" + std::to_string(power); };
  std::vector<std::string> out = {
      d.digits + e(d.exponent),
      "0." + d.digits + e(d.exponent + n),
      d.digits.substr(0, 1) + "." + d.digits.substr(1) + "000" +
          e(d.exponent + n - 1),
      "00" + d.digits + "0000" + e(d.exponent - 4),
  };
  if (d.exponent < 0 && d.exponent > -1200) {
    // Positional, no exponent: 0.000ddd or ddd.ddd
    const long long whole = n + d.exponent;
    out.push_back(
        whole > 0 ? d.digits.substr(0, static_cast<std::size_t>(whole)) + "." +
                        d.digits.substr(static_cast<std::size_t>(whole))
                  : "0." + std::string(static_cast<std::size_t>(-whole), '0') +
                        d.digits);
  }
  return out;
}

struct Read {
  std::uint64_t bits;
  bool failed;
};
Read read(const std::string& text) {
  std::istringstream in(text);
  double value = 0;
  read_number(in, value);
  return {bits(value), in.fail()};
}

constexpr std::uint64_t kMaxBits = 0x7fefffffffffffff;

// Every spelling of `d` reads as `expected`; one `beyond` the doubles
// reads as the largest with failbit.
void expect_reads(const Decimal& d, std::uint64_t expected,
                  const std::string& label, bool beyond = false) {
  for (const std::string& text : spellings(d)) {
    const Read got = read(text);
    EXPECT_EQ(got.bits, beyond ? kMaxBits : expected) << label << ": " << text;
    EXPECT_EQ(got.failed, beyond) << label << ": " << text;
  }
}

constexpr std::uint64_t kBeyond = ~std::uint64_t{0};
struct Boundary {
  const char* name;
  Decimal decimal;
  std::uint64_t expected;  // kBeyond: past the largest double
};

// Where rounding turns: the top of the range, the subnormals, the smallest
// normal, and the longest halfway decimal of all.
TEST(NearestDouble, RoundsAtEveryBoundary) {
  // 2^1024 - 2^970: DBL_MAX and half an ulp, where overflow starts.
  const Decimal overflow = exact((std::uint64_t{1} << 54) - 1, 970);
  // (2^54 - 1) × 2^-1075: halfway below 2^-1021, with 768 digits.
  const Decimal longest = exact((std::uint64_t{1} << 54) - 1, -1075);
  ASSERT_EQ(longest.digits.size(), kMaxSignificantDigits - 1);
  // Zeros to 334 digits, then one unit less: just below the threshold.
  const Decimal overflow_334 =
      less_one_unit(padded(overflow, 334 - overflow.digits.size()));

  const Boundary rows[] = {
      {"overflow threshold: beyond", overflow, kBeyond},
      {"just above the threshold", just_above(overflow), kBeyond},
      {"just below the threshold", just_below(overflow), kMaxBits},
      {"334 digits just below the threshold", overflow_334, kMaxBits},
      {"largest exactly", exact((std::uint64_t{1} << 53) - 1, 971), kMaxBits},
      {"half the smallest subnormal: to 0", exact(1, -1075), 0},
      {"just above half the smallest", just_above(exact(1, -1075)), 1},
      {"just below half the smallest", just_below(exact(1, -1075)), 0},
      {"1.5 smallest subnormals: to even 2", exact(3, -1075), 2},
      {"2.5 smallest subnormals: to even 2", exact(5, -1075), 2},
      {"just above 2.5 smallest", just_above(exact(5, -1075)), 3},
      {"halfway to the smallest normal: to even",
       exact((std::uint64_t{1} << 53) - 1, -1075), 0x0010000000000000},
      {"768 digits halfway: to even", longest, 0x0020000000000000},
      {"768 digits, just below", just_below(longest), 0x001fffffffffffff},
      {"768 digits, just above", just_above(longest), 0x0020000000000000},
      {"1 + 2^-53 halfway: to even 1", exact((std::uint64_t{1} << 53) + 1, -53),
       0x3ff0000000000000},
  };
  for (const Boundary& row : rows) {
    expect_reads(row.decimal, row.expected, row.name, row.expected == kBeyond);
  }
}

// Random doubles over every exponent, the subnormals included: each one's
// decimal reads as itself, and the midpoint with the next double up reads
// as the even one of the two, or as the nearer once nudged either way.
TEST(NearestDouble, ReadsDoublesAndMidpointsAsRoundingSays) {
  std::mt19937_64 random(20261231);  // fixed: every build tries the same
  for (int i = 0; i < 2000; ++i) {
    std::uint64_t pattern = random() & 0x7fffffffffffffff;
    if (i % 8 == 0) {
      pattern &= 0x001fffffffffffff;  // subnormal or among the lowest normals
    }
    const std::uint64_t field = pattern >> 52;
    if (field == 0x7ff || pattern + 1 >= kMaxBits) {
      continue;  // not finite, or no finite neighbour above
    }
    const std::uint64_t fraction = pattern & 0x000fffffffffffff;
    const std::uint64_t mantissa =
        field == 0 ? fraction : fraction | 0x0010000000000000;
    const int power = (field == 0 ? 1 : static_cast<int>(field)) - 1075;
    const std::string label = "double " + std::to_string(pattern);
    expect_reads(exact(mantissa, power), pattern, label);
    const Decimal midpoint = exact(2 * mantissa + 1, power - 1);
    const std::uint64_t even = (pattern & 1) == 0 ? pattern : pattern + 1;
    expect_reads(midpoint, even, label + ", midpoint");
    expect_reads(just_below(midpoint), pattern, label + ", below the midpoint");
    expect_reads(just_above(midpoint), pattern + 1,
                 label + ", above the midpoint");
  }
}

// The conversion itself, at the ends of its input.
TEST(NearestDouble, TakesItsWholeRangeOfDigits) {
  const std::string nines(kMaxSignificantDigits, '9');
  EXPECT_EQ(bits(nearest_double(nines.data(), nines.size(), 1)), bits(10.0));
  const double infinity = std::numeric_limits<double>::infinity();
  EXPECT_EQ(bits(nearest_double(nines.data(), nines.size(), 309)),
            bits(infinity));
  // Between 2^1024 and 10^309: infinity, not a rounding of its own.
  EXPECT_EQ(bits(nearest_double("2", 1, 309)), bits(infinity));
  EXPECT_EQ(bits(nearest_double("1", 1, 309)), bits(1e308));
  // 1e-323 is about 2.02 smallest subnormals, 3e-324 about 0.61 of one,
  // 1e-324 about 0.2.
  // All the digits at the lowest power taken make the widest integers the
  // conversion holds (5^1092 × 2^57), which a debug build asserts fit.
  EXPECT_EQ(bits(nearest_double(nines.data(), nines.size(), -323)), 2U);
  const std::string widest = "1" + std::string(kMaxSignificantDigits - 1, '0');
  EXPECT_EQ(bits(nearest_double(widest.data(), widest.size(), -323)), 0U);
  EXPECT_EQ(bits(nearest_double("3", 1, -323)), 1U);
  EXPECT_EQ(bits(nearest_double(nines.data(), nines.size(), -324)), 0U);
  EXPECT_EQ(bits(nearest_double("9", 1, -324)), 0U);  // 9e-325
  EXPECT_EQ(bits(nearest_double(nullptr, 0, 5)), 0U);
}

}  // namespace
