// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

#include "dialogue/nearest_double.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// A non-negative integer of up to kLimbs 32-bit limbs, least significant
// first. The widest the conversion makes is 5^1092 × 2^57, under 2600 bits.
class Big {
 public:
  static constexpr std::size_t kLimbs = 84;

  explicit Big(std::uint32_t value) {
    if (value != 0) {
      limbs_[size_++] = value;
    }
  }

  // *this = *this × factor + addend.
  void multiply_add(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t t = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) {
      assert(size_ < kLimbs);
      limbs_[size_++] = static_cast<std::uint32_t>(carry);
    }
  }

  void multiply_by_power_of_5(long long exponent) {
    constexpr std::uint32_t kFiveTo13 = 1'220'703'125;
    for (; exponent >= 13; exponent -= 13) {
      multiply_add(kFiveTo13, 0);
    }
    std::uint32_t rest = 1;
    for (; exponent > 0; --exponent) {
      rest *= 5;
    }
    multiply_add(rest, 0);
  }

  void shift_left(std::size_t bits) {
    if (size_ == 0) {
      return;
    }
    const std::size_t whole = bits / 32;
    const auto part = static_cast<unsigned>(bits % 32);
    std::size_t size = size_ + whole;
    assert(size <= kLimbs);
    limbs_[size] = 0;
    for (std::size_t i = size_; i-- > 0;) {
      const std::uint64_t wide = std::uint64_t{limbs_[i]} << part;
      limbs_[i + whole + 1] |= static_cast<std::uint32_t>(wide >> 32);
      limbs_[i + whole] = static_cast<std::uint32_t>(wide);
    }
    std::fill(limbs_, limbs_ + whole, 0U);
    size_ = limbs_[size] != 0 ? size + 1 : size;
    assert(size_ <= kLimbs);
  }

  void shift_right_one() {
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint32_t next = i + 1 < size_ ? limbs_[i + 1] : 0;
      limbs_[i] = (limbs_[i] >> 1) | (next << 31);
    }
    trim();
  }

  // Subtracts `other`, which is not larger.
  void subtract(const Big& other) {
    std::uint32_t borrow = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t take =
          std::uint64_t{i < other.size_ ? other.limbs_[i] : 0} + borrow;
      borrow = limbs_[i] < take ? 1 : 0;
      limbs_[i] = static_cast<std::uint32_t>(limbs_[i] - take);
    }
    trim();
  }

  [[nodiscard]] bool at_least(const Big& other) const {
    if (size_ != other.size_) {
      return size_ > other.size_;
    }
    for (std::size_t i = size_; i-- > 0;) {
      if (limbs_[i] != other.limbs_[i]) {
        return limbs_[i] > other.limbs_[i];
      }
    }
    return true;
  }

  [[nodiscard]] long long bit_length() const {
    if (size_ == 0) {
      return 0;
    }
    long long length = static_cast<long long>(size_ - 1) * 32;
    for (std::uint32_t top = limbs_[size_ - 1]; top != 0; top >>= 1) {
      ++length;
    }
    return length;
  }

  [[nodiscard]] bool is_zero() const { return size_ == 0; }

  // The value, if it fits in 64 bits.
  [[nodiscard]] bool fits(std::uint64_t& value) const {
    if (size_ > 2) {
      return false;
    }
    value = size_ == 0 ? 0 : limbs_[0];
    if (size_ == 2) {
      value |= std::uint64_t{limbs_[1]} << 32;
    }
    return true;
  }

 private:
  void trim() {
    while (size_ > 0 && limbs_[size_ - 1] == 0) {
      --size_;
    }
  }

  // One more than the widest value, for shift_left's carry limb.
  std::uint32_t limbs_[kLimbs + 1] = {};
  std::size_t size_ = 0;
};

constexpr int kMantissaBits = 53;
constexpr long long kLowestBit = -1074;  // of the smallest subnormal
constexpr std::uint64_t kInfinityBits = 0x7ffULL << 52;

double from_bits(std::uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The bits of the double nearest to (q + f) × 2^scale, where 2^56 <= q < 2^58
// and 0 <= f < 1, f > 0 exactly when `inexact`.
std::uint64_t round_to_double(std::uint64_t q, bool inexact, long long scale) {
  long long length = 0;
  for (std::uint64_t rest = q; rest != 0; rest >>= 1) {
    ++length;
  }
  // The weight of the last mantissa bit: 52 below the leading bit, but no
  // lower than the subnormals go.
  long long lowest =
      std::max(length - 1 + scale - (kMantissaBits - 1), kLowestBit);
  const long long drop = lowest - scale;  // at least length - 53, so >= 4
  if (drop >= 64) {
    return 0;  // below half the smallest subnormal
  }
  const auto shift = static_cast<unsigned>(drop);
  std::uint64_t mantissa = q >> shift;
  const std::uint64_t rest = q & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (inexact || (mantissa & 1) != 0))) {
    ++mantissa;
    if (mantissa == std::uint64_t{1} << kMantissaBits) {
      mantissa >>= 1;
      ++lowest;
    }
  }
  constexpr std::uint64_t kHidden = std::uint64_t{1} << (kMantissaBits - 1);
  if (mantissa < kHidden) {
    return mantissa;  // a subnormal, or 0
  }
  const long long biased = lowest - kLowestBit + 1;
  if (biased >= 0x7ff) {
    return kInfinityBits;
  }
  return (static_cast<std::uint64_t>(biased) << 52) | (mantissa - kHidden);
}

}  // namespace

double nearest_double(const char* digits, std::size_t count, long long point) {
  // 10^(point-1) <= value < 10^point: beyond 10^309 every value rounds to
  // infinity, below 10^-324 (under half of 2^-1074) to 0.
  if (count == 0 || point < -323) {
    return 0.0;
  }
  if (point > 309) {
    return from_bits(kInfinityBits);
  }
  // value = D × 10^exponent = (D × 5^exponent) × 2^exponent: a quotient
  // num / den of integers times a power of two.
  const long long exponent = point - static_cast<long long>(count);
  Big num(0);
  std::size_t i = 0;
  for (; i + 9 <= count; i += 9) {
    std::uint32_t chunk = 0;
    for (std::size_t j = i; j < i + 9; ++j) {
      chunk = chunk * 10 + static_cast<std::uint32_t>(digits[j] - '0');
    }
    num.multiply_add(1'000'000'000, chunk);
  }
  for (; i < count; ++i) {
    num.multiply_add(10, static_cast<std::uint32_t>(digits[i] - '0'));
  }
  Big den(1);
  if (exponent > 0) {
    num.multiply_by_power_of_5(exponent);
  } else {
    den.multiply_by_power_of_5(-exponent);
  }

  // Scaled by 2^shift, the quotient lies in [2^56, 2^58): 53 bits and more
  // for the rounding. Long division, one bit at a time, against den × 2^57.
  const long long shift = 57 - (num.bit_length() - den.bit_length());
  if (shift > 0) {
    num.shift_left(static_cast<std::size_t>(shift));
  } else {
    den.shift_left(static_cast<std::size_t>(-shift));
  }
  std::uint64_t small_num = 0;
  std::uint64_t small_den = 0;
  if (num.fits(small_num) && den.fits(small_den)) {
    // Short numbers: the same quotient by one machine division.
    return from_bits(round_to_double(
        small_num / small_den, small_num % small_den != 0, exponent - shift));
  }
  den.shift_left(57);
  std::uint64_t q = 0;
  for (int bit = 57; bit >= 0; --bit) {
    q <<= 1;
    if (num.at_least(den)) {
      num.subtract(den);
      q |= 1;
    }
    den.shift_right_one();
  }
  return from_bits(round_to_double(q, !num.is_zero(), exponent - shift));
}
