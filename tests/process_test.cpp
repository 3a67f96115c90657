// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

// Runs the built program as a process, through pipes and a pseudo-terminal.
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
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/timeline.h"
#include "tests/transcript.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::vector<std::string> g_command;
std::string g_line_end = "\n";
bool g_screen = false;

// The locale settings the program runs under. It takes none from the
// environment, so every one must give the same bytes and the same waits.
struct Locale {
  const char* name;
  const char* value;  // for LC_ALL and LANG; nullptr: both unset
};
// Rows and locales print as their names in test output.
void PrintTo(const Locale& row, std::ostream* os) { *os << row.name; }
const Locale kLocales[] = {
    {"NoLocale", nullptr},
    {"NotInstalled", "xx_XX.UTF-8"},
    {"ItalianDecimalComma", "it_IT.UTF-8"},
};

// The environment for the program: this one's, with LC_ALL and LANG set to
// `locale` and every other locale variable removed.
std::vector<std::string> environment_for(const Locale& locale) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.rfind("LC_", 0) != 0 && text.rfind("LANG=", 0) != 0 &&
        text.rfind("LANGUAGE=", 0) != 0) {
      env.push_back(text);
    }
  }
  if (locale.value != nullptr) {
    env.push_back(std::string("LC_ALL=") + locale.value);
    env.push_back(std::string("LANG=") + locale.value);
  }
  return env;
}

// True when `locale` names a locale meant to be installed that is not, so
// that a test under it would prove no more than the one not installed.
bool missing(const Locale& locale) {
  if (locale.value == nullptr ||
      std::strcmp(locale.name, "NotInstalled") == 0) {
    return false;
  }
  // A locale the build compiled for the suite (LOCPATH) is looked for as a
  // file: glibc's newlocale leaks its copy of LOCPATH on every call.
  if (const char* path = std::getenv("LOCPATH"); path != nullptr) {
    const std::string numeric =
        std::string(path) + "/" + locale.value + "/LC_NUMERIC";
    return access(numeric.c_str(), R_OK) != 0;
  }
  locale_t loaded = newlocale(LC_ALL_MASK, locale.value, nullptr);
  if (loaded == nullptr) {
    return true;
  }
  freelocale(loaded);
  return false;
}

// Long enough for a first start under Wine; only a failing run waits it out.
constexpr milliseconds kDeadline{30000};
// How long the program must stay silent while it waits for a value.
constexpr milliseconds kQuiet{300};

// What each value typed brings on the output: the next prompt, and after the
// first circle's radius the separator line too.
std::vector<std::string> steps() {
  const std::string next_circle =
      transcript::kSeparator + g_line_end + transcript::kX;
  return {transcript::kX, transcript::kY, transcript::kRadius,
          next_circle,    transcript::kY, transcript::kRadius};
}

// A pipe whose ends are closed on exec and when the object goes.
struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == 0) {
      read = fds[0];
      write = fds[1];
    }
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  ~Pipe() {
    close_read();
    close_write();
  }
  void close_read() {
    if (read >= 0) {
      ::close(read);
    }
    read = -1;
  }
  void close_write() {
    if (write >= 0) {
      timeline::current().add("closed fd " + std::to_string(write), "");
      ::close(write);
    }
    write = -1;
  }
};

// A device opened for the program's use, closed when the object goes.
class Device {
 public:
  Device(const char* path, int flags) : fd_(::open(path, flags | O_CLOEXEC)) {}
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;
  ~Device() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  [[nodiscard]] int fd() const { return fd_; }

 private:
  int fd_;
};

// The program, started with the given descriptors as its standard streams
// (-1: that stream closed). It is killed if still running when this goes.
class Program {
 public:
  Program(int in, int out, int err, const Locale& locale,
          const std::vector<std::string>& args = {}) {
    std::vector<std::string> words = g_command;
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
      argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> env = environment_for(locale);
    std::vector<char*> envp;
    envp.reserve(env.size() + 1);
    for (std::string& entry : env) {
      envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    std::string shown;
    for (const std::string& word : words) {
      shown += (shown.empty() ? "" : " ") + word;
    }
    timeline::current().add("start", shown);
    pid_ = fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls from here to exec.
      const int fds[3] = {in, out, err};
      int moved[3];
      for (int i = 0; i < 3; ++i) {
        moved[i] = fds[i] >= 0 ? fcntl(fds[i], F_DUPFD_CLOEXEC, 3) : -1;
      }
      for (int i = 0; i < 3; ++i) {
        if (moved[i] >= 0) {
          dup2(moved[i], i);
        } else {
          ::close(i);
        }
      }
      // The test ignores SIGPIPE; the program must not inherit that.
      signal(SIGPIPE, SIG_DFL);
      execvpe(argv[0], argv.data(), envp.data());
      _exit(127);
    }
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  ~Program() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  [[nodiscard]] bool started() const { return pid_ > 0; }

  // Waits until the program ends; false if it is still running at the deadline.
  bool wait_exit(milliseconds limit = kDeadline) {
    const auto until = Clock::now() + limit;
    while (running()) {
      if (Clock::now() >= until) {
        return false;
      }
      std::this_thread::sleep_for(milliseconds(10));
    }
    return true;
  }

  bool running() {
    if (!exited_ && wait4(pid_, &status_, WNOHANG, &usage_) == pid_) {
      exited_ = true;
      timeline::current().add(
          "ended",
          outcome() + ", " + std::to_string(cpu().count()) + " ms of CPU");
    }
    return !exited_;
  }

  // The processor time the program used, once it has ended.
  [[nodiscard]] milliseconds cpu() const {
    const auto ms = [](const timeval& t) {
      return milliseconds(t.tv_sec * 1000 + t.tv_usec / 1000);
    };
    return ms(usage_.ru_utime) + ms(usage_.ru_stime);
  }

  // "exit 0", "exit N" or "signal N".
  [[nodiscard]] std::string outcome() const {
    if (!exited_) {
      return "still running";
    }
    if (WIFEXITED(status_)) {
      return "exit " + std::to_string(WEXITSTATUS(status_));
    }
    return "signal " + std::to_string(WTERMSIG(status_));
  }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  rusage usage_{};
  bool exited_ = false;
};

// Reads from `fd` into `got` until `done(got)` holds, the stream ends or the
// time is up. Returns whether `done` held.
template <typename Done>
bool read_until(int fd, std::string& got, Done done, milliseconds limit) {
  const auto until = Clock::now() + limit;
  while (!done(got)) {
    const auto left =
        std::chrono::duration_cast<milliseconds>(until - Clock::now());
    if (left.count() <= 0) {
      return false;
    }
    pollfd p{fd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0) {
      return false;
    }
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      timeline::current().add("end of fd " + std::to_string(fd), "");
      return done(got);  // end of stream (EIO on a hung-up pty)
    }
    got.append(buffer, static_cast<std::size_t>(n));
    timeline::current().add("read fd " + std::to_string(fd),
                            std::string(buffer, static_cast<std::size_t>(n)));
  }
  return true;
}

// Reads until `fd` has at least `size` bytes in `got`.
bool read_size(int fd, std::string& got, std::size_t size) {
  return read_until(
      fd, got, [size](const std::string& s) { return s.size() >= size; },
      kDeadline);
}

// Reads everything until the end of the stream.
std::string read_all(int fd) {
  std::string got;
  read_until(
      fd, got, [](const std::string&) { return false; }, kDeadline);
  return got;
}

// True when nothing more arrives on `fd` for a while.
bool stays_quiet(int fd, std::string& got) {
  const std::size_t before = got.size();
  read_until(
      fd, got, [before](const std::string& s) { return s.size() > before; },
      kQuiet);
  return got.size() == before;
}

// The program ends by itself, with status 0 and nothing on stderr. Reading
// stderr of a program still running would block, so that fails first.
void expect_clean_end(Program& program, int err) {
  ASSERT_TRUE(program.wait_exit()) << "still running at the deadline";
  EXPECT_EQ(program.outcome(), "exit 0");
  EXPECT_EQ(read_all(err), "");
}

void send(int fd, const std::string& text) {
  timeline::current().add("sent fd " + std::to_string(fd), text);
  ASSERT_EQ(::write(fd, text.data(), text.size()),
            static_cast<ssize_t>(text.size()));
}

// Every test runs once under each locale setting, the last element of its
// parameter; one whose locale should be installed but is not is skipped.
template <typename... Row>
class Under : public ::testing::TestWithParam<std::tuple<Row..., Locale>> {
 protected:
  void SetUp() override {
    if (missing(locale())) {
      GTEST_SKIP() << locale().value << " is not installed here";
    }
  }
  [[nodiscard]] const Locale& locale() const {
    return std::get<sizeof...(Row)>(this->GetParam());
  }
  // The row of the case table, for tests that have one.
  template <typename R = std::tuple_element_t<0, std::tuple<Row..., Locale>>>
  [[nodiscard]] const R& row() const {
    return std::get<0>(this->GetParam());
  }
};

// Test names: the row's name, then the locale's.
template <typename Row>
std::string row_name(
    const ::testing::TestParamInfo<std::tuple<Row, Locale>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" +
         std::get<1>(info.param).name;
}
// Every row of a table, under every locale.
template <typename Row, std::size_t N>
auto under_each_locale(const Row (&rows)[N]) {
  return ::testing::Combine(::testing::ValuesIn(rows),
                            ::testing::ValuesIn(kLocales));
}
std::string locale_name(
    const ::testing::TestParamInfo<std::tuple<Locale>>& info) {
  return std::get<0>(info.param).name;
}

// Makes the open file description of `fd`, shared with the program,
// non-blocking, as some parents leave their children's standard streams.
void make_nonblocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  ASSERT_GE(flags, 0);
  ASSERT_EQ(fcntl(fd, F_SETFL, flags | O_NONBLOCK), 0);
}

// Waiting costs no processor time: a program that polls in a loop instead
// would use about as much as it waited.
void expect_no_spinning(const Program& program, milliseconds waited) {
  EXPECT_LT(program.cpu(), waited / 2)
      << "the program used " << program.cpu().count() << " ms of CPU in a run"
      << " that waited " << waited.count() << " ms for input or output";
}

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
  Pipe in;
  Pipe out;
  Pipe err;
  if (row().nonblocking) {
    make_nonblocking(in.read);
  }
  Program program(in.read, out.write, err.write, locale());
  ASSERT_TRUE(program.started());
  out.close_write();
  err.close_write();

  std::string expected;
  std::string got;
  const std::vector<std::string> shown = steps();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE("value " + std::to_string(i + 1));
    expected += shown[i];
    ASSERT_TRUE(read_size(out.read, got, expected.size())) << got;
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(stays_quiet(out.read, got)) << got;
    send(in.write, std::to_string(i + 1) + "\n");
  }
  EXPECT_EQ(got + read_all(out.read), transcript::whole(g_line_end));
  expect_clean_end(program, err.read);
  expect_no_spinning(program, kQuiet * shown.size());
}
INSTANTIATE_TEST_SUITE_P(Stdin, Typing, under_each_locale(kReadings),
                         row_name<Reading>);

// Standard output a non-blocking pipe that is full when the program starts
// and read only after a while: the program waits for room, and the whole
// transcript follows what filled the pipe, nothing lost or written twice.
using FullPipe = Under<>;
TEST_P(FullPipe, IsWaitedForAndGetsTheWholeTranscript) {
  Pipe in;
  Pipe out;
  Pipe err;
  make_nonblocking(out.write);
  std::size_t filled = 0;
  const std::string block(4096, '#');
  for (std::size_t size = block.size(); size > 0; size /= 2) {
    while (::write(out.write, block.data(), size) ==
           static_cast<ssize_t>(size)) {
      filled += size;
    }
  }
  ASSERT_EQ(errno, EAGAIN);
  timeline::current().add("filled fd " + std::to_string(out.write),
                          std::to_string(filled) + " bytes");
  Program program(in.read, out.write, err.write, locale());
  ASSERT_TRUE(program.started());
  in.close_read();
  out.close_write();
  err.close_write();
  send(in.write, "1 2 3 4 5 6\n");
  const milliseconds full = 2 * kQuiet;
  std::this_thread::sleep_for(full);
  EXPECT_TRUE(program.running()) << "ended with its output still full";

  std::string got;
  ASSERT_TRUE(read_size(out.read, got, filled));
  EXPECT_EQ(got.substr(filled) + read_all(out.read),
            transcript::whole(g_line_end));
  EXPECT_EQ(got.substr(0, filled), std::string(filled, '#'));
  expect_clean_end(program, err.read);
  expect_no_spinning(program, full);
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
  Pipe in;
  Pipe out;
  Pipe err;
  int stdin_fd = in.read;
  const Device null("/dev/null", O_RDONLY);
  if (tc.input == Input::kDevNull) {
    stdin_fd = null.fd();
  }
  if (tc.input == Input::kClosed) {
    stdin_fd = -1;
  }

  Program program(stdin_fd, out.write, err.write, locale(), tc.args);
  ASSERT_TRUE(program.started());
  in.close_read();
  out.close_write();
  err.close_write();
  send(in.write, tc.typed);
  if (tc.input != Input::kOpenPipe) {
    in.close_write();
  }

  EXPECT_EQ(read_all(out.read), transcript::whole(g_line_end));
  expect_clean_end(program, err.read);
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
    shown.replace(at, 1, g_line_end);
  }
  Pipe in;
  Pipe out;
  Pipe err;
  Program program(in.read, out.write, err.write, locale());
  ASSERT_TRUE(program.started());
  in.close_read();
  out.close_write();
  err.close_write();
  send(in.write, tc.typed);

  std::string got;
  ASSERT_TRUE(read_size(out.read, got, shown.size())) << got;
  EXPECT_EQ(got, shown);
  EXPECT_TRUE(stays_quiet(out.read, got)) << got;
  EXPECT_TRUE(program.running()) << program.outcome();
}
INSTANTIATE_TEST_SUITE_P(Inputs, StillWaits, under_each_locale(kWaitings),
                         row_name<Waiting>);

// Output to a file: the same bytes as through a pipe, line end included.
using File = Under<>;
TEST_P(File, HoldsTheWholeTranscript) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  Pipe in;
  Pipe err;
  Program program(in.read, fileno(file), err.write, locale());
  ASSERT_TRUE(program.started());
  in.close_read();
  err.close_write();
  send(in.write, "1 2 3 4 5 6\n");
  expect_clean_end(program, err.read);

  std::rewind(file);
  std::string written;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
    written += static_cast<char>(c);
  }
  std::fclose(file);
  EXPECT_EQ(written, transcript::whole(g_line_end));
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
  Pipe in;
  Pipe out;
  Pipe err;
  const Device full("/dev/full", O_WRONLY);
  ASSERT_GE(full.fd(), 0);
  int stdout_fd = out.write;
  if (tc.output == Output::kClosed) {
    stdout_fd = -1;
  }
  if (tc.output == Output::kFullDevice) {
    stdout_fd = full.fd();
  }
  out.close_read();  // a pipe nobody reads, if it is used

  Program program(in.read, stdout_fd, err.write, locale());
  ASSERT_TRUE(program.started());
  in.close_read();
  out.close_write();
  err.close_write();

  send(in.write, "1\n2\n3\n4\n5\n");
  std::this_thread::sleep_for(kQuiet);
  EXPECT_TRUE(program.running())
      << "ended before the sixth value: " << program.outcome();
  send(in.write, "6\n");
  expect_clean_end(program, err.read);
}
INSTANTIATE_TEST_SUITE_P(Outputs, OutputFails, under_each_locale(kUnwritables),
                         row_name<Unwritable>);

// At a terminal: the line discipline echoes what is typed and turns every
// newline on the way out into CR LF. With --screen the program's console
// draws instead, with escape sequences and carriage returns of its own, and
// what counts is the text they leave: each line's characters, in order.
class Terminal {
 public:
  Terminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) {
      error_ = std::string("posix_openpt: ") + std::strerror(errno) +
               " (no pseudo-terminals here: is /dev/pts mounted?)";
      return;
    }
    if (grantpt(master_) != 0 || unlockpt(master_) != 0) {
      error_ = std::string("grantpt/unlockpt: ") + std::strerror(errno);
      return;
    }
    const char* name = ptsname(master_);
    if (name != nullptr) {
      slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    if (slave_ < 0) {
      error_ = std::string("opening the terminal's other end: ") +
               std::strerror(errno) + " (is /dev/pts mounted?)";
      return;
    }
    // A console that draws for itself takes the terminal raw; it is raw from
    // the start, so that keys typed before it has done so reach it unchanged.
    termios mode{};
    if (g_screen && tcgetattr(slave_, &mode) == 0) {
      cfmakeraw(&mode);
      tcsetattr(slave_, TCSANOW, &mode);
    }
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  ~Terminal() {
    if (slave_ >= 0) {
      ::close(slave_);
    }
    if (master_ >= 0) {
      ::close(master_);
    }
  }
  [[nodiscard]] bool open() const { return master_ >= 0 && slave_ >= 0; }
  // Why the terminal could not be opened.
  [[nodiscard]] const std::string& error() const { return error_; }
  [[nodiscard]] int master() const { return master_; }
  [[nodiscard]] int slave() const { return slave_; }

  // What `text` written by the program, or typed, looks like when read back.
  static std::string shown(const std::string& text) {
    std::string out;
    for (char c : text) {
      if (g_screen) {
        if (c != '\r') {
          out += c;
        }
      } else {
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
      }
    }
    return out;
  }

  // The text that the bytes read from the terminal put on the screen: with
  // --screen, control sequences removed, a cursor move right as that many
  // blanks, no carriage returns; otherwise the bytes themselves.
  static std::string screen(const std::string& bytes) {
    if (!g_screen) {
      return bytes;
    }
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) {
          ++end;
        }
        if (end < bytes.size() && bytes[end] == 'C') {
          const std::string count = bytes.substr(i + 2, end - i - 2);
          out.append(count.empty() ? 1 : std::stoul(count), ' ');
        }
        i = end;
      } else if (c == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == ']') {
        i = bytes.find('\a', i);  // a title: up to its BEL
        if (i == std::string::npos) {
          break;
        }
      } else if (c != '\r') {
        out += c;
      }
    }
    return out;
  }

  // Types `text`, Enter as the key sends it to a console in raw mode.
  void type(const std::string& text) const {
    std::string keys = text;
    if (g_screen) {
      std::replace(keys.begin(), keys.end(), '\n', '\r');
    }
    send(master_, keys);
  }

  // Reads until the screen shows at least `size` characters.
  bool read_shown(std::string& got, std::size_t size) const {
    return read_until(
        master_, got,
        [size](const std::string& s) { return screen(s).size() >= size; },
        kDeadline);
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string error_;
};

using Pty = Under<>;
TEST_P(Pty, EachPromptWaitsAndBlankLinesBringNoPrompt) {
  Terminal tty;
  ASSERT_TRUE(tty.open()) << tty.error();
  Pipe err;
  Program program(tty.slave(), tty.slave(), err.write, locale());
  ASSERT_TRUE(program.started());
  err.close_write();

  std::string expected;
  std::string got;
  const std::vector<std::string> shown = steps();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE("value " + std::to_string(i + 1));
    expected += Terminal::shown(shown[i]);
    ASSERT_TRUE(tty.read_shown(got, expected.size())) << got;
    EXPECT_EQ(Terminal::screen(got), expected);
    tty.type("\n");  // a blank line: echoed, and the prompt stays
    expected += Terminal::shown("\n");
    ASSERT_TRUE(tty.read_shown(got, expected.size())) << got;
    EXPECT_TRUE(stays_quiet(tty.master(), got)) << got;
    const std::string value = std::to_string(i + 1) + "\n";
    tty.type(value);
    expected += Terminal::shown(value);
  }
  ASSERT_TRUE(tty.read_shown(got, expected.size())) << got;
  EXPECT_EQ(Terminal::screen(got), expected);
  expect_clean_end(program, err.read);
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
  Pipe err;
  Program program(tty.slave(), tty.slave(), err.write, locale());
  ASSERT_TRUE(program.started());
  err.close_write();

  std::string got;
  ASSERT_TRUE(tty.read_shown(got, Terminal::shown(transcript::kX).size()))
      << got;
  tty.type(tc.typed);
  const std::string expected =
      Terminal::shown(transcript::kX + tc.typed) +
      Terminal::shown(transcript::whole(g_line_end))
          .substr(Terminal::shown(transcript::kX).size());
  ASSERT_TRUE(tty.read_shown(got, expected.size())) << got;
  EXPECT_EQ(Terminal::screen(got), expected);
  expect_clean_end(program, err.read);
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
      g_line_end = "\n";
    } else if (arg == "--line-end=crlf") {
      g_line_end = "\r\n";
    } else if (arg == "--screen") {
      g_screen = true;
    } else if (arg == "--allow-skips") {
      allow_skips = true;
    } else {
      std::cout << "unknown option: " << arg << "\n";
      return 2;
    }
  }
  for (++i; i < argc; ++i) {
    g_command.emplace_back(argv[i]);
  }
  // Listing the tests needs no program.
  if (g_command.empty() && !::testing::GTEST_FLAG(list_tests)) {
    std::cout
        << "usage: " << argv[0]
        << " [gtest flags] --line-end=lf|crlf [--screen] [--allow-skips] -- "
           "COMMAND "
           "[ARG...]\n";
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
