// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

// Runs the built program as a process, through pipes, files, devices and a
// pseudo-terminal (the harness is tests/process_harness.h).
//
//   process_test [gtest flags] --line-end=lf|crlf [--screen] [--allow-skips]
//                -- COMMAND [ARG...]
//
// COMMAND starts the program (for example `wine cerchi.exe`); --line-end is
// what the separator's newline becomes on the way out. --screen is for a
// program that draws its own console on the terminal, as Wine does: the
// terminal cases then type Enter as a carriage return and compare the text
// on the screen, not the bytes. Every wait has a deadline, so a program that
// hangs fails the test instead of blocking it. A skipped test fails the run
// unless --allow-skips is given.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/process_harness.h"
#include "tests/timeline.h"
#include "tests/transcript.h"

namespace {

using namespace process;  // NOLINT(google-build-using-namespace)

// What each value typed brings on the output: the next prompt, and after the
// first circle's radius the separator line too.
std::vector<std::string> steps() {
  const std::string next_circle =
      transcript::kSeparator + options().line_end + transcript::kX;
  return {transcript::kX, transcript::kY, transcript::kRadius,
          next_circle,    transcript::kY, transcript::kRadius};
}

std::string whole() { return transcript::whole(options().line_end); }

// Typing the values one by one: each prompt is on the output before anything
// is sent for it, and the next one comes only after its value; standard
// input may be non-blocking, read only once it holds something.
struct Reading {
  const char* name;
  bool nonblocking;
};
void PrintTo(const Reading& row, std::ostream* os) { *os << row.name; }
const Reading kReadings[] = {
    {"Blocking", false},
    {"NonBlockingStdin", true},
};

using Typing = Under<Reading>;
TEST_P(Typing, EachPromptWaitsForItsValue) {
  Session s;
  if (row().nonblocking) {
    make_nonblocking(s.in.read);
  }
  ASSERT_TRUE(s.start(locale()));

  std::string expected;
  std::string got;
  const std::vector<std::string> shown = steps();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    expected += shown[i];
    ASSERT_TRUE(read_expecting(s.out.read, got, expected)) << "value " << i;
    EXPECT_TRUE(stays_quiet(s.out.read, got)) << got;
    send(s.in.write, std::to_string(i + 1) + "\n");
  }
  EXPECT_EQ(got + read_all(s.out.read), whole());
  s.expect_clean_end();
  expect_no_spinning(s.program(), kQuiet * shown.size());
}
INSTANTIATE_TEST_SUITE_P(Stdin, Typing, under_each_locale(kReadings),
                         row_name<Reading>);

// Standard output a non-blocking pipe that is full when the program starts
// and read only after a while: the program waits for room, and the whole
// transcript follows what filled the pipe, nothing lost or written twice.
using FullPipe = Under<>;
TEST_P(FullPipe, IsWaitedForAndGetsTheWholeTranscript) {
  Session s;
  make_nonblocking(s.out.write);
  std::size_t filled = 0;
  const std::string block(4096, '#');
  for (std::size_t size = block.size(); size > 0; size /= 2) {
    while (::write(s.out.write, block.data(), size) ==
           static_cast<ssize_t>(size)) {
      filled += size;
    }
  }
  ASSERT_EQ(errno, EAGAIN);
  timeline::current().add("filled fd " + std::to_string(s.out.write),
                          std::to_string(filled) + " bytes");
  ASSERT_TRUE(s.start(locale()));
  send(s.in.write, "1 2 3 4 5 6\n");
  const milliseconds full = 2 * kQuiet;
  std::this_thread::sleep_for(full);
  EXPECT_TRUE(s.program().running()) << "ended with its output still full";

  std::string got;
  ASSERT_TRUE(read_size(s.out.read, got, filled));
  EXPECT_EQ(got.substr(filled) + read_all(s.out.read), whole());
  EXPECT_EQ(got.substr(0, filled), std::string(filled, '#'));
  s.expect_clean_end();
  expect_no_spinning(s.program(), full);
}
INSTANTIATE_TEST_SUITE_P(Locales, FullPipe,
                         ::testing::Combine(::testing::ValuesIn(kLocales)),
                         locale_name);

// Runs that end by themselves: the whole transcript comes out, the status is 0
// and nothing goes to stderr, while the input may still be open.
enum class Input { kOpenPipe, kClosedPipe, kDevNull, kClosed };
struct Ending {
  const char* name;
  Input input;
  const char* typed;
  std::vector<std::string> args;
};
void PrintTo(const Ending& row, std::ostream* os) { *os << row.name; }
const Ending kEndings[] = {
    {"SixValuesOnOneLine", Input::kOpenPipe, "1 2 3 4 5 6\n", {}},
    {"LettersFirst", Input::kOpenPipe, "abc\n", {}},
    {"DecimalComma", Input::kOpenPipe, "3,5\n", {}},
    {"NumberThenLetters", Input::kOpenPipe, "7abc\n", {}},
    {"TooLarge", Input::kOpenPipe, "1e400\n", {}},
    {"TooLargeNegative", Input::kOpenPipe, "-1e400\n", {}},
    {"TooSmallReadsAsZero", Input::kOpenPipe, "1e-400 2 3 4 5 6\n", {}},
    {"InfinityWord", Input::kOpenPipe, "inf\n", {}},
    {"NanWord", Input::kOpenPipe, "nan\n", {}},
    {"Hexadecimal", Input::kOpenPipe, "0x10\n", {}},
    {"BlankLinesThenValues", Input::kOpenPipe, "\n \n\t\n1 2 3\n\n4 5 6\n", {}},
    {"LastNumberWithoutLineEnd", Input::kClosedPipe, "1\n2\n3", {}},
    {"EmptyInput", Input::kClosedPipe, "", {}},
    {"InputFromDevNull", Input::kDevNull, "", {}},
    {"StdinClosed", Input::kClosed, "", {}},
    {"ArgumentsAreIgnored",
     Input::kOpenPipe,
     "1 2 3 4 5 6\n",
     {"--help", "-x", "3", "a b", ""}},
};

using EndsOnItsOwn = Under<Ending>;
TEST_P(EndsOnItsOwn, WithTheWholeTranscript) {
  const Ending& tc = row();
  const Device null("/dev/null", O_RDONLY);
  Streams streams;
  if (tc.input == Input::kDevNull) {
    streams.in = null.fd();
  }
  if (tc.input == Input::kClosed) {
    streams.in = -1;
  }
  Session s;
  ASSERT_TRUE(s.start(locale(), streams, tc.args));
  send(s.in.write, tc.typed);
  if (tc.input != Input::kOpenPipe) {
    s.in.close_write();
  }

  EXPECT_EQ(read_all(s.out.read), whole());
  s.expect_clean_end();
}
INSTANTIATE_TEST_SUITE_P(Inputs, EndsOnItsOwn, under_each_locale(kEndings),
                         row_name<Ending>);

// Input after which the program must still be waiting, showing the prompts
// up to the next value's and nothing more.
struct Waiting {
  const char* name;
  const char* typed;
  std::string shown;
};
void PrintTo(const Waiting& row, std::ostream* os) { *os << row.name; }
const Waiting kWaitings[] = {
    {"TooSmallReadsAsZero", "1e-400\n", transcript::kX + transcript::kY},
    {"Subnormal", "4.9e-324\n", transcript::kX + transcript::kY},
    {"DecimalPointThenDigits", "1 2.5\n",
     transcript::kX + transcript::kY + transcript::kRadius},
    {"FirstCircle", "1 2 3\n",
     transcript::kX + transcript::kY + transcript::kRadius +
         transcript::kSeparator + "\n" + transcript::kX},
};

using StillWaits = Under<Waiting>;
TEST_P(StillWaits, ForTheNextValue) {
  const Waiting& tc = row();
  std::string shown = tc.shown;
  if (const auto at = shown.find('\n'); at != std::string::npos) {
    shown.replace(at, 1, options().line_end);
  }
  Session s;
  ASSERT_TRUE(s.start(locale()));
  send(s.in.write, tc.typed);

  std::string got;
  ASSERT_TRUE(read_expecting(s.out.read, got, shown));
  EXPECT_TRUE(stays_quiet(s.out.read, got)) << got;
  EXPECT_TRUE(s.program().running()) << s.program().outcome();
}
INSTANTIATE_TEST_SUITE_P(Inputs, StillWaits, under_each_locale(kWaitings),
                         row_name<Waiting>);

// Output to a file: the same bytes as through a pipe, line end included.
using File = Under<>;
TEST_P(File, HoldsTheWholeTranscript) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  Session s;
  ASSERT_TRUE(s.start(locale(), {kPipe, fileno(file)}));
  send(s.in.write, "1 2 3 4 5 6\n");
  s.expect_clean_end();

  std::rewind(file);
  std::string written;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
    written += static_cast<char>(c);
  }
  std::fclose(file);
  EXPECT_EQ(written, whole());
}
INSTANTIATE_TEST_SUITE_P(Locales, File,
                         ::testing::Combine(::testing::ValuesIn(kLocales)),
                         locale_name);

// Output that cannot be written: the program still reads all six values,
// writes nothing to stderr and ends with status 0.
enum class Output { kClosed, kFullDevice, kPipeNobodyReads };
struct Unwritable {
  const char* name;
  Output output;
};
void PrintTo(const Unwritable& row, std::ostream* os) { *os << row.name; }
const Unwritable kUnwritables[] = {
    {"StdoutClosed", Output::kClosed},
    {"StdoutAFullDevice", Output::kFullDevice},
    {"StdoutAPipeNobodyReads", Output::kPipeNobodyReads},
};

using OutputFails = Under<Unwritable>;
TEST_P(OutputFails, AllSixValuesAreStillRead) {
  const Unwritable& tc = row();
  const Device full("/dev/full", O_WRONLY);
  ASSERT_GE(full.fd(), 0);
  Streams streams;
  if (tc.output == Output::kClosed) {
    streams.out = -1;
  }
  if (tc.output == Output::kFullDevice) {
    streams.out = full.fd();
  }
  Session s;
  s.out.close_read();  // a pipe nobody reads, if it is used
  ASSERT_TRUE(s.start(locale(), streams));

  send(s.in.write, "1\n2\n3\n4\n5\n");
  std::this_thread::sleep_for(kQuiet);
  EXPECT_TRUE(s.program().running())
      << "ended before the sixth value: " << s.program().outcome();
  send(s.in.write, "6\n");
  s.expect_clean_end();
}
INSTANTIATE_TEST_SUITE_P(Outputs, OutputFails, under_each_locale(kUnwritables),
                         row_name<Unwritable>);

using Pty = Under<>;
TEST_P(Pty, EachPromptWaitsAndBlankLinesBringNoPrompt) {
  Terminal tty;
  ASSERT_TRUE(tty.open()) << tty.error();
  Session s;
  ASSERT_TRUE(s.start(locale(), {tty.slave(), tty.slave()}));

  std::string expected;
  std::string got;
  const std::vector<std::string> shown = steps();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    expected += Terminal::shown(shown[i]);
    ASSERT_TRUE(tty.read_expecting(got, expected)) << "value " << i;
    tty.type("\n");  // a blank line: echoed, and the prompt stays
    expected += Terminal::shown("\n");
    ASSERT_TRUE(tty.read_expecting(got, expected)) << "value " << i;
    EXPECT_TRUE(stays_quiet(tty.master(), got)) << got;
    const std::string value = std::to_string(i + 1) + "\n";
    tty.type(value);
    expected += Terminal::shown(value);
  }
  ASSERT_TRUE(tty.read_expecting(got, expected));
  s.expect_clean_end();
}
INSTANTIATE_TEST_SUITE_P(Locales, Pty,
                         ::testing::Combine(::testing::ValuesIn(kLocales)),
                         locale_name);

struct Typed {
  const char* name;
  const char* typed;
};
void PrintTo(const Typed& row, std::ostream* os) { *os << row.name; }
const Typed kTyped[] = {
    {"SixValues", "1 2 3 4 5 6\n"},
    {"Letters", "abc\n"},
    {"DecimalComma", "3,5\n"},
    {"TooLarge", "1e400\n"},
};

using PtyEnds = Under<Typed>;
TEST_P(PtyEnds, WithoutWaitingWhileTheTerminalStaysOpen) {
  const Typed& tc = row();
  Terminal tty;
  ASSERT_TRUE(tty.open()) << tty.error();
  Session s;
  ASSERT_TRUE(s.start(locale(), {tty.slave(), tty.slave()}));

  std::string got;
  const std::string first = Terminal::shown(transcript::kX);
  ASSERT_TRUE(tty.read_expecting(got, first));
  tty.type(tc.typed);
  const std::string expected = Terminal::shown(transcript::kX + tc.typed) +
                               Terminal::shown(whole()).substr(first.size());
  ASSERT_TRUE(tty.read_expecting(got, expected));
  s.expect_clean_end();
}
INSTANTIATE_TEST_SUITE_P(Inputs, PtyEnds, under_each_locale(kTyped),
                         row_name<Typed>);

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // A skipped test fails the run, unless it is ctest's, which reports a
  // skip by itself.
  bool allow_skips = false;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const std::string arg = argv[i];
    if (arg == "--line-end=lf") {
      options().line_end = "\n";
    } else if (arg == "--line-end=crlf") {
      options().line_end = "\r\n";
    } else if (arg == "--screen") {
      options().screen = true;
    } else if (arg == "--allow-skips") {
      allow_skips = true;
    } else {
      std::cout << "unknown option: " << arg << "\n";
      return 2;
    }
  }
  for (++i; i < argc; ++i) {
    options().command.emplace_back(argv[i]);
  }
  // Listing the tests needs no program.
  if (options().command.empty() && !::testing::GTEST_FLAG(list_tests)) {
    std::cout
        << "usage: " << argv[0]
        << " [gtest flags] --line-end=lf|crlf [--screen] [--allow-skips] -- "
           "COMMAND [ARG...]\n";
    return 2;
  }
  // A program that has ended must not kill the test when it writes.
  std::signal(SIGPIPE, SIG_IGN);
  ::testing::UnitTest::GetInstance()->listeners().Append(
      new timeline::PrintOnFailure);
  const int status = RUN_ALL_TESTS();
  const int skipped = ::testing::UnitTest::GetInstance()->skipped_test_count();
  if (status == 0 && !allow_skips && skipped > 0) {
    std::cout << skipped << " tests were skipped; every test must run (a"
              << " missing locale: set LOCPATH to the folder make test makes,"
              << " build/default/tests/locales)\n";
    return 1;
  }
  return status;
}
