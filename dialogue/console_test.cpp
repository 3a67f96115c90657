// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

// The console's buffers over a recording stand-in for the standard streams:
// how much each read asks for, and what reaches the output once a write
// has failed.
#include "dialogue/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iostream>
#include <string>
#include <vector>

#include "dialogue/console_io.h"
#include "dialogue/dialogue.h"
#include "tests/transcript.h"

namespace {

// What the stand-in streams hold and saw.
struct Streams {
  bool terminal = false;
  std::string input;
  std::size_t taken = 0;
  std::vector<std::size_t> asked;  // the size of each read
  int writes_to_refuse = 0;        // the first writes fail
  std::vector<std::string> written;
};
Streams g_streams;

// The whole dialogue through std::cin and std::cout over the console.
std::vector<std::string> run_dialogue() {
  const Console console;
  const auto circles = enter_circles(std::cin, std::cout);
  EXPECT_EQ(circles[1].radius, 6.0);  // every value was read
  return g_streams.written;
}

// A terminal is asked for at most 4 KiB at a time, as old Windows consoles
// require; a pipe or a file for 64 KiB.
TEST(Console, AsksATerminalForSmallReads) {
  for (const bool terminal : {true, false}) {
    g_streams = {};
    g_streams.terminal = terminal;
    g_streams.input = std::string(300'000, ' ') + "1 2 3 4 5 6\n";
    run_dialogue();
    ASSERT_FALSE(g_streams.asked.empty());
    const std::size_t most =
        *std::max_element(g_streams.asked.begin(), g_streams.asked.end());
    EXPECT_EQ(most, terminal ? 4096U : 65536U) << "terminal: " << terminal;
  }
}

// After a write fails, nothing more is written, while the dialogue still
// reads all six values.
TEST(Console, WritesNothingAfterAFailedWrite) {
  g_streams = {};
  g_streams.input = "1\n2\n3\n4\n5\n6\n";
  g_streams.writes_to_refuse = 1;
  EXPECT_EQ(run_dialogue(), std::vector<std::string>{});
  EXPECT_EQ(g_streams.taken, g_streams.input.size());

  // Unrefused, each prompt is written before its read.
  using transcript::kRadius;
  using transcript::kX;
  using transcript::kY;
  g_streams = {};
  g_streams.input = "1\n2\n3\n4\n5\n6\n";
  const std::vector<std::string> each = {
      kX, kY, kRadius, transcript::kSeparator + "\n", kX, kY, kRadius};
  EXPECT_EQ(run_dialogue(), each);
}

}  // namespace

std::size_t console_io::read(char* data, std::size_t size) {
  g_streams.asked.push_back(size);
  const std::size_t count =
      std::min(size, g_streams.input.size() - g_streams.taken);
  std::copy_n(g_streams.input.data() + g_streams.taken, count, data);
  g_streams.taken += count;
  return count;
}

bool console_io::write(const char* data, std::size_t size) {
  if (g_streams.writes_to_refuse > 0) {
    --g_streams.writes_to_refuse;
    return false;
  }
  g_streams.written.emplace_back(data, size);
  return true;
}

bool console_io::input_is_terminal() { return g_streams.terminal; }
