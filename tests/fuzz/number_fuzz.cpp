// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

// Fuzz target: the program's reader against libstdc++'s own extraction of a
// double, six reads in a row on the same bytes. Each read must give the same
// bits, the same stream state and the same position; any difference aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ios>
#include <sstream>
#include <string>

#include "dialogue/read_number.h"
#include "tests/bits.h"

namespace {

std::streamoff position(std::istringstream& in) {
  return in.rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::istringstream ours(input);
  std::istringstream library(input);
  for (int read = 0; read < 6; ++read) {
    double our_value = 1.5;
    double library_value = 1.5;
    read_number(ours, our_value);
    library >> library_value;
    if (bits(our_value) != bits(library_value) ||
        ours.rdstate() != library.rdstate() ||
        position(ours) != position(library)) {
      std::abort();
    }
  }
  return 0;
}
