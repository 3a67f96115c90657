// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

#ifndef CERCHI_TESTS_TRANSCRIPT_H
#define CERCHI_TESTS_TRANSCRIPT_H

#include <string>

// The texts of one run, written as a user sees them (no echo of the input).
namespace transcript {

inline const std::string kX = " Valore coordinata X: ";
inline const std::string kY = " Valore coordinata Y: ";
inline const std::string kRadius = " Valore raggio: ";
inline const std::string kSeparator = " ======================================";

// Everything one run writes, whatever its input: three prompts, the separator
// and `line_end`, three prompts.
inline std::string whole(const std::string& line_end = "\n") {
  return kX + kY + kRadius + kSeparator + line_end + kX + kY + kRadius;
}

}  // namespace transcript

#endif  // CERCHI_TESTS_TRANSCRIPT_H
