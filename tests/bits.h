// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

#ifndef CERCHI_TESTS_BITS_H
#define CERCHI_TESTS_BITS_H

#include <cstdint>
#include <cstring>

// The IEEE bit pattern of `value`: tests compare doubles by their bits, so
// that signed zeros and NaN payloads count.
inline std::uint64_t bits(double value) {
  std::uint64_t out = 0;
  std::memcpy(&out, &value, sizeof out);
  return out;
}

#endif  // CERCHI_TESTS_BITS_H
