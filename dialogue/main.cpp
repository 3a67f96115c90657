#include <csignal>
#include <iostream>

#include "dialogue/dialogue.h"

int main() {
#ifdef SIGPIPE
  // A reader that has gone makes writes fail instead of killing the process,
  // so the dialogue still reads its values and ends with status 0.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  // The streams keep buffers of their own instead of going through C stdio
  // one character at a time; std::cin stays tied to std::cout, so every
  // prompt is still flushed before its read.
  std::ios_base::sync_with_stdio(false);

  [[maybe_unused]] const auto circles = enter_circles(std::cin, std::cout);
  return 0;
}
