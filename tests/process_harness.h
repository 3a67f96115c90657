// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

#ifndef CERCHI_TESTS_PROCESS_HARNESS_H
#define CERCHI_TESTS_PROCESS_HARNESS_H

// Runs a program as a process on pipes, devices, files and pseudo-terminals,
// with deadlines on every wait: the harness of the process suite and of the
// limits test. Everything the test does with the program goes into the
// timeline (tests/timeline.h), which a failed test prints.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/personality.h>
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
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/timeline.h"

namespace process {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// What the suite was told on its command line.
struct Options {
  std::vector<std::string> command;  // starts the program
  std::string line_end = "\n";       // the separator's newline on the way out
  bool screen = false;               // the program draws its own console
};
inline Options& options() {
  static Options the_options;
  return the_options;
}

// Long enough for a first start under Wine; only a failing run waits it out.
constexpr milliseconds kDeadline{30000};
// How long the program must stay silent while it waits for a value.
constexpr milliseconds kQuiet{300};

// The locale settings the program runs under. It takes none from the
// environment, so every one must give the same bytes and the same waits.
struct Locale {
  const char* name;
  const char* value;  // for LC_ALL and LANG; nullptr: both unset
  bool installed;     // meant to be there: a test under it is skipped if not
};
// Rows and locales print as their names in test output.
inline void PrintTo(const Locale& row, std::ostream* os) { *os << row.name; }
inline const Locale kLocales[] = {
    {"NoLocale", nullptr, false},
    {"NotInstalled", "xx_XX.UTF-8", false},
    {"ItalianDecimalComma", "it_IT.UTF-8", true},
};

// The environment for the program: this one's, with LC_ALL and LANG set to
// `locale` and every other locale variable removed.
inline std::vector<std::string> environment_for(const Locale& locale) {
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

// True when `locale` is meant to be installed and is not, so that a test
// under it would prove no more than one under a locale not installed.
inline bool missing(const Locale& locale) {
  if (!locale.installed) {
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

// A process started with the given descriptors as its standard streams (-1:
// that stream closed). It is killed if still running when this goes.
class Program {
 public:
  struct Setup {
    std::vector<std::string> argv;  // the program and its arguments
    std::vector<std::string> env;
    int in = -1;
    int out = -1;
    int err = -1;
    int limited = -1;           // a setrlimit resource, if not -1
    rlim_t limit = 0;           // its limit
    bool fixed_layout = false;  // no address randomisation
  };

  explicit Program(Setup setup) {
    std::vector<char*> argv;
    for (std::string& word : setup.argv) {
      argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : setup.env) {
      envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    std::string shown;
    for (const std::string& word : setup.argv) {
      shown += (shown.empty() ? "" : " ") + word;
    }
    timeline::current().add("start", shown);
    pid_ = fork();
    if (pid_ == 0) {
      // Only async-signal-safe calls from here to exec.
      const int fds[3] = {setup.in, setup.out, setup.err};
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
      if (setup.limited >= 0) {
        const rlimit bound{setup.limit, setup.limit};
        setrlimit(setup.limited, &bound);
      }
      if (setup.fixed_layout) {
        personality(ADDR_NO_RANDOMIZE);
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

  // "exit 0", "exit N", "signal N" or "still running".
  [[nodiscard]] std::string outcome() const {
    if (!exited_) {
      return "still running";
    }
    if (WIFEXITED(status_)) {
      return "exit " + std::to_string(WEXITSTATUS(status_));
    }
    return "signal " + std::to_string(WTERMSIG(status_));
  }

  // Once it has ended: the processor time it used, and its largest
  // resident set.
  [[nodiscard]] milliseconds cpu() const {
    const auto ms = [](const timeval& t) {
      return milliseconds(t.tv_sec * 1000 + t.tv_usec / 1000);
    };
    return ms(usage_.ru_utime) + ms(usage_.ru_stime);
  }
  [[nodiscard]] long peak_kib() const { return usage_.ru_maxrss; }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  rusage usage_{};
  bool exited_ = false;
};

// Reads from `fd` into `got` until `done(got)` holds, the stream ends or the
// time is up. Returns whether `done` held.
template <typename Done>
inline bool read_until(int fd, std::string& got, Done done,
                       milliseconds limit) {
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
inline bool read_size(int fd, std::string& got, std::size_t size) {
  return read_until(
      fd, got, [size](const std::string& s) { return s.size() >= size; },
      kDeadline);
}

// Reads everything until the end of the stream.
inline std::string read_all(int fd) {
  std::string got;
  read_until(
      fd, got, [](const std::string&) { return false; }, kDeadline);
  return got;
}

// True when nothing more arrives on `fd` for a while.
inline bool stays_quiet(int fd, std::string& got) {
  const std::size_t before = got.size();
  read_until(
      fd, got, [before](const std::string& s) { return s.size() > before; },
      kQuiet);
  return got.size() == before;
}

// Reads from `fd` until what `shown` makes of it is `expected`. As soon as
// it is anything else (not the start of `expected`), or at the deadline,
// it fails with both texts and where they part.
template <typename Shown>
bool read_expecting(int fd, std::string& got, const std::string& expected,
                    Shown shown) {
  bool parted = false;
  const bool done = read_until(
      fd, got,
      [&](const std::string& s) {
        const std::string text = shown(s);
        parted = expected.compare(0, text.size(), text) != 0;
        return parted || text == expected;
      },
      kDeadline);
  if (done && !parted) {
    return true;
  }
  const std::string text = shown(got);
  const auto at =
      std::mismatch(text.begin(), text.end(), expected.begin(), expected.end());
  ADD_FAILURE() << (parted ? "the output parts from the transcript"
                           : "the output stopped short of the transcript")
                << " at character " << at.first - text.begin()
                << "\nexpected: " << timeline::quoted(expected, expected.size())
                << "\n    read: " << timeline::quoted(text, text.size());
  return false;
}
inline bool read_expecting(int fd, std::string& got,
                           const std::string& expected) {
  return read_expecting(fd, got, expected,
                        [](const std::string& s) { return s; });
}

inline void send(int fd, const std::string& text) {
  timeline::current().add("sent fd " + std::to_string(fd), text);
  ASSERT_EQ(::write(fd, text.data(), text.size()),
            static_cast<ssize_t>(text.size()));
}

// Makes the open file description of `fd`, shared with the program,
// non-blocking, as some parents leave their children's standard streams.
inline void make_nonblocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  ASSERT_GE(flags, 0);
  ASSERT_EQ(fcntl(fd, F_SETFL, flags | O_NONBLOCK), 0);
}

// Standard input and output for a Session: a descriptor, -1 for a stream
// closed, kPipe for the session's own pipe.
constexpr int kPipe = -2;
struct Streams {
  int in = kPipe;
  int out = kPipe;
};

// The program of the suite's command, started on three pipes, or on the
// descriptors given in their place; this side keeps its own ends of the
// pipes and closes the program's.
class Session {
 public:
  Pipe in;
  Pipe out;
  Pipe err;

  // False if it could not be started.
  bool start(const Locale& locale, Streams streams = {},
             const std::vector<std::string>& args = {}) {
    Program::Setup setup;
    setup.argv = options().command;
    setup.argv.insert(setup.argv.end(), args.begin(), args.end());
    setup.env = environment_for(locale);
    setup.in = streams.in == kPipe ? in.read : streams.in;
    setup.out = streams.out == kPipe ? out.write : streams.out;
    setup.err = err.write;
    program_.emplace(std::move(setup));
    in.close_read();
    out.close_write();
    err.close_write();
    return program_->started();
  }
  Program& program() { return *program_; }

  // The program ends by itself, with status 0 and nothing on stderr.
  // Reading stderr of a program still running would block, so that fails
  // first.
  void expect_clean_end() {
    ASSERT_TRUE(program().wait_exit()) << "still running at the deadline";
    EXPECT_EQ(program().outcome(), "exit 0");
    EXPECT_EQ(read_all(err.read), "");
  }

 private:
  std::optional<Program> program_;
};

// Waiting costs no processor time: a program that polls in a loop instead
// would use about as much as it waited.
inline void expect_no_spinning(const Program& program, milliseconds waited) {
  EXPECT_LT(program.cpu(), waited / 2)
      << "the program used " << program.cpu().count() << " ms of CPU in a run"
      << " that waited " << waited.count() << " ms for input or output";
}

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
    if (options().screen && tcgetattr(slave_, &mode) == 0) {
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
      if (options().screen) {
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
    if (!options().screen) {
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
    if (options().screen) {
      std::replace(keys.begin(), keys.end(), '\n', '\r');
    }
    send(master_, keys);
  }

  // Reads until the screen shows `expected`; fails at once, with both, as
  // soon as it shows anything else.
  bool read_expecting(std::string& got, const std::string& expected) const {
    return process::read_expecting(master_, got, expected, screen);
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string error_;
};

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
inline std::string locale_name(
    const ::testing::TestParamInfo<std::tuple<Locale>>& info) {
  return std::get<0>(info.param).name;
}

}  // namespace process

#endif  // CERCHI_TESTS_PROCESS_HARNESS_H
