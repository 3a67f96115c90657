// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

// Runs the fuzz target once on each file named on the command line, so the
// seed corpus and every input that ever failed are part of the ordinary tests.
// Each input is named before it runs: a target that aborts has named it.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size);

int main(int argc, char** argv) {
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    std::ifstream file(argv[i], std::ios::binary);
    if (!file) {
      std::cout << "cannot open " << argv[i] << "\n";
      ++failed;
      continue;
    }
    const std::string input{std::istreambuf_iterator<char>(file), {}};
    std::cout << "replaying " << argv[i] << std::endl;
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()),
                           input.size());
  }
  std::cout << argc - 1 - failed << " passed, " << failed << " failed\n";
  return failed == 0 ? 0 : 1;
}
