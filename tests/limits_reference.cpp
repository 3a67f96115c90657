// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

// The program with its start-up and nothing else: the same code linked with
// the same options, but the dialogue is not run. limits_test finds from it
// where a process of this size can start at all, apart from whether the
// program under test survives there.
#include <iostream>

#include "dialogue/console.h"
#include "dialogue/dialogue.h"

int main(int argc, char** /*argv*/) {
  // Never so when started with a name: keeps the dialogue linked in.
  if (argc == 0) {
    const Console console;
    enter_circles(std::cin, std::cout);
  }
  return 0;
}
