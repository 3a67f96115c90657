// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

#include <csignal>
#include <iostream>

#include "dialogue/console.h"
#include "dialogue/dialogue.h"

int main() {
  // A reader that has gone, or a file grown to its size limit, makes writes
  // fail instead of killing the process, so the dialogue still reads its
  // values and ends with status 0.
#ifdef SIGPIPE
  std::signal(SIGPIPE, SIG_IGN);
#endif
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  // Buffers of the program's own, allocated with nothing; std::cin stays
  // tied to std::cout, so every prompt is flushed before its read.
  const Console console;

  [[maybe_unused]] const auto circles = enter_circles(std::cin, std::cout);
  return 0;
}
