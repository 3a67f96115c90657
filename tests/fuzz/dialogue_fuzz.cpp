// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

// Fuzz target: whatever the input, the dialogue writes exactly its seven
// texts in order. Any other output aborts, and the sanitizers catch the rest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "dialogue/dialogue.h"
#include "tests/transcript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out;
  enter_circles(in, out);
  if (out.str() != transcript::whole()) {
    std::abort();
  }
  return 0;
}
