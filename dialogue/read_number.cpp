// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

#include "dialogue/read_number.h"

#include <cstddef>
#include <istream>
#include <limits>
#include <streambuf>

#include "dialogue/nearest_double.h"

namespace {

using Traits = std::char_traits<char>;

bool is_end(Traits::int_type c) {
  return Traits::eq_int_type(c, Traits::eof());
}
bool is_blank(Traits::int_type c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool is_digit(Traits::int_type c) { return c >= '0' && c <= '9'; }

// Significant digits kept. A decimal exactly halfway between two doubles
// has at most 768 of them (the longest is (2^54 - 1) × 2^-1075), so keeping
// 768 and standing one more '1' for any non-zero digit dropped after them
// rounds as the whole text would: the '1' tells a value just past a
// midpoint from the midpoint itself.
constexpr std::size_t kKept = kMaxSignificantDigits - 1;
// Where counts of digits and exponents saturate: far beyond any double, and
// never reached by a count of characters actually read.
constexpr long long kHuge = 1'000'000'000'000'000'000;

void add_saturated(long long& total, long long step) {
  if (total > -kHuge && total < kHuge) {
    total += step;
  }
}

// A number as the grammar takes it, kept in bounded space: the first kKept
// significant digits, a mark for a non-zero digit past them, and the power
// of ten that puts the decimal point before the first kept digit.
class Number {
 public:
  void sign(Traits::int_type c) { negative_ = c == '-'; }
  void mantissa_digit(Traits::int_type c, bool after_point) {
    if (kept_ == 0 && c == '0') {
      if (after_point) {
        add_saturated(scale_, -1);
      }
      return;
    }
    if (!after_point) {
      add_saturated(scale_, 1);
    }
    if (kept_ < kKept) {
      digits_[kept_++] = static_cast<char>(c);
    } else if (c != '0') {
      digits_[kKept] = '1';  // stands for every digit dropped
      dropped_non_zero_ = true;
    }
  }
  void exponent_sign(Traits::int_type c) { exponent_negative_ = c == '-'; }
  void exponent_digit(Traits::int_type c) {
    exponent_ = exponent_ < kHuge / 10 ? exponent_ * 10 + (c - '0') : kHuge;
  }

  // The correctly rounded double.
  [[nodiscard]] double value() const {
    const std::size_t count = kept_ + (dropped_non_zero_ ? 1 : 0);
    // Both saturate at kHuge, so the sum cannot overflow; nearest_double
    // takes any power.
    const long long point =
        scale_ + (exponent_negative_ ? -exponent_ : exponent_);
    const double magnitude = nearest_double(digits_, count, point);
    return negative_ ? -magnitude : magnitude;
  }

 private:
  // The first kept_ are set, and the last too once a digit is dropped.
  char digits_[kKept + 1];
  std::size_t kept_ = 0;
  bool dropped_non_zero_ = false;
  bool negative_ = false;
  long long scale_ = 0;
  bool exponent_negative_ = false;
  long long exponent_ = 0;
};

// Takes the longest run of `c` onwards that can begin a number and stores the
// number in `value`, or 0; returns failbit when the run is no whole number or
// the number is beyond the doubles, and eofbit when the input ended.
std::ios_base::iostate scan(std::streambuf& buffer, Traits::int_type c,
                            double& value) {
  Number number;
  if (c == '+' || c == '-') {
    number.sign(c);
    c = buffer.snextc();
  }
  bool digit = false;
  bool point = false;
  bool exponent = false;
  bool exponent_digit = false;
  while (!is_end(c)) {
    if (is_digit(c)) {
      if (exponent) {
        number.exponent_digit(c);
        exponent_digit = true;
      } else {
        // A run of digits in one loop: long numbers are mostly that.
        do {
          number.mantissa_digit(c, point);
          c = buffer.snextc();
        } while (is_digit(c));
        digit = true;
        continue;
      }
    } else if (c == '.' && !point && !exponent) {
      point = true;
    } else if ((c == 'e' || c == 'E') && digit && !exponent) {
      exponent = true;
      c = buffer.snextc();
      if (c != '+' && c != '-') {
        continue;
      }
      number.exponent_sign(c);
    } else {
      break;
    }
    c = buffer.snextc();
  }

  std::ios_base::iostate state =
      is_end(c) ? std::ios_base::eofbit : std::ios_base::goodbit;
  if (!digit || (exponent && !exponent_digit)) {
    value = 0.0;
    return state | std::ios_base::failbit;
  }
  value = number.value();
  constexpr double kMax = std::numeric_limits<double>::max();
  if (value > kMax || value < -kMax) {
    value = value > 0 ? kMax : -kMax;
    state |= std::ios_base::failbit;
  }
  return state;
}

}  // namespace

std::istream& read_number(std::istream& in, double& value) {
  // The sentry checks the state and flushes the tied stream; the blanks are
  // skipped here, a buffer at a time rather than through the locale.
  const std::istream::sentry ready(in, true);
  if (!ready) {
    return in;
  }
  std::ios_base::iostate state = std::ios_base::goodbit;
  try {
    std::streambuf& buffer = *in.rdbuf();
    Traits::int_type c = buffer.sgetc();
    if ((in.flags() & std::ios_base::skipws) != 0) {
      while (is_blank(c)) {
        c = buffer.snextc();
      }
    }
    state = is_end(c) ? std::ios_base::eofbit | std::ios_base::failbit
                      : scan(buffer, c, value);
  } catch (...) {
    // As the standard extractors do: badbit, and the exception again only
    // if the stream asks for it.
    try {
      in.setstate(std::ios_base::badbit);
    } catch (const std::ios_base::failure&) {
    }
    if ((in.exceptions() & std::ios_base::badbit) != 0) {
      throw;
    }
    return in;
  }
  in.setstate(state);
  return in;
}
