// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

// Runs the built program under limits on its address space, its stack and
// the size of the files it writes, with an empty environment.
//
//   limits_test [gtest flags] -- PROGRAM REFERENCE
//
// REFERENCE is the program's start-up alone, linked like it: wherever it
// starts, the program must finish its dialogue, and it must read endless
// input in bounded memory.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <string>

#include "tests/process_harness.h"
#include "tests/transcript.h"

namespace {

std::string g_program;
std::string g_reference;

constexpr std::size_t kKiB = 1024;
constexpr std::size_t kMiB = 1024 * kKiB;

struct Outcome {
  std::string out;
  std::string err;
  std::string status;  // "exit 0" and the like
  long peak_kib = 0;   // the largest resident set
};

// One limit of setrlimit's.
struct Limit {
  int resource;
  std::size_t bytes;
};

// Runs `program` with an empty environment under `limit`, `head` then
// `count` copies of `fill` then `tail` on its standard input. Its output
// goes to `output`, or, if that is -1, to a pipe read back: small enough for
// the pipe's buffer, so it is read once the input is sent. The same layout
// every run: with its start placed at random, the stack's room for the
// program moves by up to a page.
Outcome run(const std::string& program, Limit limit, const std::string& head,
            char fill = ' ', std::size_t count = 0,
            const std::string& tail = "", int output = -1) {
  process::Pipe in;
  process::Pipe out;
  process::Pipe err;
  process::Program::Setup setup;
  setup.argv = {program};
  setup.in = in.read;
  setup.out = output >= 0 ? output : out.write;
  setup.err = err.write;
  setup.limited = limit.resource;
  setup.limit = limit.bytes;
  setup.fixed_layout = true;
  process::Program started(std::move(setup));
  in.close_read();
  out.close_write();
  err.close_write();
  // A write fails once the program has gone; its status then tells why.
  const auto send = [fd = in.write](const char* data, std::size_t size) {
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
  in.close_write();
  Outcome outcome;
  outcome.out = process::read_all(out.read);
  outcome.err = process::read_all(err.read);
  started.wait_exit();
  outcome.status = started.outcome();
  outcome.peak_kib = started.peak_kib();
  return outcome;
}

// Whether the reference starts and ends under the limit: below that the C
// library's start-up (or the loader's, or exec) gives up.
bool starts(int resource, std::size_t bytes) {
  return run(g_reference, {resource, bytes}, "").status == "exit 0";
}

// The lowest limit, to 4 KiB, at which the reference starts; 0 if it starts
// with none of the 256 MiB searched.
std::size_t search_lowest_start(int resource) {
  std::size_t low = 0;  // does not start
  std::size_t high = 256 * kMiB;
  if (!starts(resource, high)) {
    return 0;
  }
  while (high - low > 4 * kKiB) {
    const std::size_t middle = (low + high) / 2 / (4 * kKiB) * (4 * kKiB);
    (starts(resource, middle) ? high : low) = middle;
  }
  return high;
}

// The same for every test, so searched once for each resource.
std::size_t lowest_start(int resource) {
  static const std::size_t address_space = search_lowest_start(RLIMIT_AS);
  static const std::size_t stack = search_lowest_start(RLIMIT_STACK);
  return resource == RLIMIT_AS ? address_space : stack;
}

void expect_whole_dialogue(const Outcome& o, std::size_t limit) {
  EXPECT_EQ(o.out, transcript::whole()) << "at " << limit / kKiB << " KiB";
  EXPECT_EQ(o.status, "exit 0") << "at " << limit / kKiB << " KiB";
  EXPECT_EQ(o.err, "") << "at " << limit / kKiB << " KiB";
}

// From the lowest limit the reference starts under, every limit gives the
// whole dialogue: the console streams need no memory and little stack.
TEST(Limits, WhereverTheProcessStartsTheDialogueRuns) {
  struct Resource {
    const char* name;
    int resource;
  };
  for (const Resource& r :
       {Resource{"address space", RLIMIT_AS}, {"stack", RLIMIT_STACK}}) {
    const std::size_t lowest = lowest_start(r.resource);
    ASSERT_NE(lowest, 0U) << g_reference << " does not start at all";
    std::cout << "the reference starts from " << lowest / kKiB << " KiB of "
              << r.name << "\n";
    for (std::size_t limit = lowest; limit < lowest + 2 * kMiB;
         limit += 16 * kKiB) {
      expect_whole_dialogue(
          run(g_program, {r.resource, limit}, "1 2 3 4 5 6\n"), limit);
    }
  }
}

// 256 MiB of digits in one number, or of blanks before it, take no more
// memory than six short values: 4 MiB of address space above the start's.
TEST(Limits, EndlessInputIsReadInBoundedMemory) {
  const std::size_t lowest = lowest_start(RLIMIT_AS);
  ASSERT_NE(lowest, 0U) << g_reference << " does not start at all";
  const Limit limit{RLIMIT_AS, lowest + 4 * kMiB};
  const Outcome short_values = run(g_program, limit, "1 2 3 4 5 6\n");
  expect_whole_dialogue(short_values, limit.bytes);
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
    const Outcome o =
        run(g_program, limit, tc.head, tc.fill, 256 * kMiB, tc.tail);
    expect_whole_dialogue(o, limit.bytes);
    EXPECT_LT(o.peak_kib, short_values.peak_kib + 1024)
        << tc.name << ": " << o.peak_kib << " KiB at the peak, "
        << short_values.peak_kib << " KiB for six short values";
  }
}

// Standard output a file that may not grow: every write fails instead of
// the signal ending the program, which reads its six values and ends with
// status 0.
TEST(Limits, AFileThatMayNotGrowFailsTheWritesOnly) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  const Outcome six = run(g_program, {RLIMIT_FSIZE, 0}, "1\n2\n3\n4\n5\n6\n",
                          ' ', 0, "", fileno(file));
  EXPECT_EQ(six.status, "exit 0");
  EXPECT_EQ(six.err, "");
  EXPECT_EQ(std::ftell(file), 0L);
  std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i + 2 < argc; ++i) {
    if (std::string(argv[i]) == "--") {
      g_program = argv[i + 1];
      g_reference = argv[i + 2];
    }
  }
  if (g_program.empty() && !::testing::GTEST_FLAG(list_tests)) {
    std::cout << "usage: limits_test [gtest flags] -- PROGRAM REFERENCE\n";
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  return RUN_ALL_TESTS();
}
