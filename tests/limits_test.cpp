// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

// Runs the built program under a limit on its address space.
//
//   limits_test [gtest flags] -- PROGRAM
//
// The program must start and finish its dialogue under any limit the C
// library itself starts under, and read endless input in bounded memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <iostream>
#include <string>

#include "tests/transcript.h"

namespace {

std::string g_program;

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;

struct Outcome {
  std::string out;
  std::string err;
  int status = -1;
  long peak_kib = 0;  // the largest resident set
  [[nodiscard]] std::string describe() const {
    if (WIFEXITED(status)) {
      return "exit " + std::to_string(WEXITSTATUS(status));
    }
    return "signal " + std::to_string(WTERMSIG(status));
  }
};

std::string read_all(int fd) {
  std::string got;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

// Runs the program with at most `limit` bytes of address space, `head` then
// `count` copies of `fill` then `tail` on its standard input. Its output is
// small enough for a pipe's buffer, so it is read once the input is sent.
Outcome run(std::size_t limit, const std::string& head, char fill = ' ',
            std::size_t count = 0, const std::string& tail = "") {
  int in[2];
  int out[2];
  int err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 ||
      pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipes";
    return {};
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    const rlimit space{limit, limit};
    setrlimit(RLIMIT_AS, &space);
    signal(SIGPIPE, SIG_DFL);
    execl(g_program.c_str(), g_program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // A write fails once the program has gone; its status then tells why.
  const auto send = [fd = in[1]](const char* data, std::size_t size) {
    return ::write(fd, data, size) == static_cast<ssize_t>(size);
  };
  bool sending = send(head.data(), head.size());
  const std::string block(64 * kKiB, fill);
  for (std::size_t sent = 0; sending && sent < count; sent += block.size()) {
    sending = send(block.data(), std::min(block.size(), count - sent));
  }
  if (sending) {
    send(tail.data(), tail.size());
  }
  ::close(in[1]);
  Outcome outcome;
  outcome.out = read_all(out[0]);
  outcome.err = read_all(err[0]);
  ::close(out[0]);
  ::close(err[0]);
  rusage usage{};
  wait4(pid, &outcome.status, 0, &usage);
  outcome.peak_kib = usage.ru_maxrss;
  return outcome;
}

// Whether the C library starts at all under `limit`: below that, its own
// start-up (or the loader's, or exec) gives up before main, with status 127
// or a segmentation fault.
bool starts(std::size_t limit) {
  const Outcome o = run(limit, "1 2 3 4 5 6\n");
  return !(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 127) &&
         !(WIFSIGNALED(o.status) && WTERMSIG(o.status) == SIGSEGV);
}

// The lowest limit, to 4 KiB, at which the program starts; 0 if it starts
// with none of the 256 MiB searched.
std::size_t search_lowest_start() {
  std::size_t low = 0;  // does not start
  std::size_t high = 256 * kMiB;
  if (!starts(high)) {
    return 0;
  }
  while (high - low > 4 * kKiB) {
    const std::size_t middle = (low + high) / 2 / (4 * kKiB) * (4 * kKiB);
    (starts(middle) ? high : low) = middle;
  }
  return high;
}

// The same for every test, so searched once.
std::size_t lowest_start() {
  static const std::size_t lowest = search_lowest_start();
  return lowest;
}

void expect_whole_dialogue(const Outcome& o, std::size_t limit) {
  EXPECT_EQ(o.out, transcript::whole()) << "at " << limit / kKiB << " KiB";
  EXPECT_EQ(o.describe(), "exit 0") << "at " << limit / kKiB << " KiB";
  EXPECT_EQ(o.err, "") << "at " << limit / kKiB << " KiB";
}

// From the lowest limit the process starts under, every limit gives the
// whole dialogue: the console streams need no memory of their own.
TEST(MemoryLimit, WhereverTheProcessStartsTheDialogueRuns) {
  const std::size_t lowest = lowest_start();
  ASSERT_NE(lowest, 0U) << g_program << " does not start at all";
  std::cout << "the process starts from " << lowest / kKiB << " KiB\n";
  for (std::size_t limit = lowest; limit < lowest + 2 * kMiB;
       limit += 16 * kKiB) {
    expect_whole_dialogue(run(limit, "1 2 3 4 5 6\n"), limit);
  }
}

// 256 MiB of digits in one number, or of blanks before it, take no more
// memory than six short values: 4 MiB of address space above the start's.
TEST(MemoryLimit, EndlessInputIsReadInBoundedMemory) {
  const std::size_t lowest = lowest_start();
  ASSERT_NE(lowest, 0U) << g_program << " does not start at all";
  const std::size_t limit = lowest + 4 * kMiB;
  const Outcome short_values = run(limit, "1 2 3 4 5 6\n");
  expect_whole_dialogue(short_values, limit);
  struct Case {
    const char* name;
    std::string head;
    char fill;
    std::string tail;
  };
  const Case cases[] = {
      {"an endless integer", "7", '7', "\n"},
      {"an endless fraction", "0.", '7', " 2 3 4 5 6\n"},
      {"endless blanks", "", ' ', "1 2 3 4 5 6\n"},
  };
  for (const Case& tc : cases) {
    const Outcome o = run(limit, tc.head, tc.fill, 256 * kMiB, tc.tail);
    expect_whole_dialogue(o, limit);
    EXPECT_LT(o.peak_kib, short_values.peak_kib + 1024)
        << tc.name << ": " << o.peak_kib << " KiB at the peak, "
        << short_values.peak_kib << " KiB for six short values";
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::string(argv[i]) == "--") {
      g_program = argv[i + 1];
    }
  }
  if (g_program.empty() && !::testing::GTEST_FLAG(list_tests)) {
    std::cout << "usage: limits_test [gtest flags] -- PROGRAM\n";
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  return RUN_ALL_TESTS();
}
