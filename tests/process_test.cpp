// Runs the built program as a process, through pipes and a pseudo-terminal.
//
//   process_test [gtest flags] --line-end=lf|crlf -- COMMAND [ARG...]
//
// COMMAND starts the program (for example `wine cerchi.exe`); --line-end is
// what the separator's newline becomes on the way out. Every wait has a
// deadline, so a program that hangs fails the test instead of blocking it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/transcript.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::vector<std::string> g_command;
std::string g_line_end = "\n";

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
      ::close(write);
    }
    write = -1;
  }
};

// The program, started with the given descriptors as its standard streams
// (-1: that stream closed). It is killed if still running when this goes.
class Program {
 public:
  Program(int in, int out, int err, const std::vector<std::string>& args) {
    std::vector<std::string> words = g_command;
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size());
    for (std::string& word : words) {
      argv.push_back(word.data());
    }
    argv.push_back(nullptr);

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
      execvp(argv[0], argv.data());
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
    while (!exited_) {
      const pid_t done = waitpid(pid_, &status_, WNOHANG);
      if (done == pid_) {
        exited_ = true;
      } else if (Clock::now() >= until) {
        return false;
      } else {
        std::this_thread::sleep_for(milliseconds(10));
      }
    }
    return true;
  }

  bool running() {
    if (!exited_ && waitpid(pid_, &status_, WNOHANG) == pid_) {
      exited_ = true;
    }
    return !exited_;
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
      return done(got);  // end of stream (EIO on a hung-up pty)
    }
    got.append(buffer, static_cast<std::size_t>(n));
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

void send(int fd, const std::string& text) {
  ASSERT_EQ(::write(fd, text.data(), text.size()),
            static_cast<ssize_t>(text.size()));
}

// Typing the values one by one: each prompt is on the output before anything
// is sent for it, and the next one comes only after its value.
TEST(Pipes, EachPromptWaitsForItsValue) {
  Pipe in;
  Pipe out;
  Pipe err;
  Program program(in.read, out.write, err.write, {});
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
  ASSERT_TRUE(program.wait_exit());
  EXPECT_EQ(program.outcome(), "exit 0");
  EXPECT_EQ(read_all(err.read), "");
}

// Runs that end by themselves: the whole transcript comes out, the status is 0
// and nothing goes to stderr, while the input may still be open.
TEST(Pipes, EndsOnItsOwnWithTheWholeTranscript) {
  enum class Input { kOpenPipe, kClosedPipe, kDevNull, kClosed };
  struct Case {
    const char* name;
    Input input;
    const char* typed;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"six values on one line", Input::kOpenPipe, "1 2 3 4 5 6\n", {}},
      {"letters first", Input::kOpenPipe, "abc\n", {}},
      {"decimal comma", Input::kOpenPipe, "3,5\n", {}},
      {"number then letters", Input::kOpenPipe, "7abc\n", {}},
      {"blank lines then values",
       Input::kOpenPipe,
       "\n \n\t\n1 2 3\n\n4 5 6\n",
       {}},
      {"last number without line end", Input::kClosedPipe, "1\n2\n3", {}},
      {"empty input", Input::kClosedPipe, "", {}},
      {"input from /dev/null", Input::kDevNull, "", {}},
      {"stdin closed", Input::kClosed, "", {}},
      {"arguments are ignored",
       Input::kOpenPipe,
       "1 2 3 4 5 6\n",
       {"--help", "-x", "3", "a b", ""}},
  };
  for (const Case& tc : cases) {
    SCOPED_TRACE(tc.name);
    Pipe in;
    Pipe out;
    Pipe err;
    int stdin_fd = in.read;
    const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (tc.input == Input::kDevNull) {
      stdin_fd = null;
    }
    if (tc.input == Input::kClosed) {
      stdin_fd = -1;
    }

    Program program(stdin_fd, out.write, err.write, tc.args);
    ASSERT_TRUE(program.started());
    ::close(null);
    in.close_read();
    out.close_write();
    err.close_write();
    send(in.write, tc.typed);
    if (tc.input != Input::kOpenPipe) {
      in.close_write();
    }

    EXPECT_EQ(read_all(out.read), transcript::whole(g_line_end));
    ASSERT_TRUE(program.wait_exit()) << "still waiting for input";
    EXPECT_EQ(program.outcome(), "exit 0");
    EXPECT_EQ(read_all(err.read), "");
  }
}

// Output to a file: the same bytes as through a pipe, line end included.
TEST(File, HoldsTheWholeTranscript) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  Pipe in;
  Pipe err;
  Program program(in.read, fileno(file), err.write, {});
  ASSERT_TRUE(program.started());
  in.close_read();
  err.close_write();
  send(in.write, "1 2 3 4 5 6\n");
  ASSERT_TRUE(program.wait_exit());
  EXPECT_EQ(program.outcome(), "exit 0");
  EXPECT_EQ(read_all(err.read), "");

  std::rewind(file);
  std::string written;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) {
    written += static_cast<char>(c);
  }
  std::fclose(file);
  EXPECT_EQ(written, transcript::whole(g_line_end));
}

// Output that cannot be written: the program still reads all six values,
// writes nothing to stderr and ends with status 0.
TEST(Pipes, OutputThatCannotBeWritten) {
  enum class Output { kClosed, kFullDevice, kPipeNobodyReads };
  const struct {
    const char* name;
    Output output;
  } cases[] = {
      {"stdout closed", Output::kClosed},
      {"stdout a full device", Output::kFullDevice},
      {"stdout a pipe nobody reads", Output::kPipeNobodyReads},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    Pipe in;
    Pipe out;
    Pipe err;
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    int stdout_fd = out.write;
    if (tc.output == Output::kClosed) {
      stdout_fd = -1;
    }
    if (tc.output == Output::kFullDevice) {
      stdout_fd = full;
    }
    out.close_read();  // a pipe nobody reads, if it is used

    Program program(in.read, stdout_fd, err.write, {});
    ASSERT_TRUE(program.started());
    ::close(full);
    in.close_read();
    out.close_write();
    err.close_write();

    send(in.write, "1\n2\n3\n4\n5\n");
    std::this_thread::sleep_for(kQuiet);
    EXPECT_TRUE(program.running())
        << "ended before the sixth value: " << program.outcome();
    send(in.write, "6\n");
    ASSERT_TRUE(program.wait_exit());
    EXPECT_EQ(program.outcome(), "exit 0");
    EXPECT_EQ(read_all(err.read), "");
  }
}

// At a terminal: the line discipline echoes what is typed and turns every
// newline on the way out into CR LF.
class Pty : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    const char* name = ptsname(master_);
    ASSERT_NE(name, nullptr);
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave_, 0);
  }
  void TearDown() override {
    if (slave_ >= 0) {
      ::close(slave_);
    }
    if (master_ >= 0) {
      ::close(master_);
    }
  }
  static std::string at_terminal(const std::string& text) {
    std::string out;
    for (char c : text) {
      out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return out;
  }
  int master_ = -1;
  int slave_ = -1;
};

TEST_F(Pty, EachPromptWaitsAndBlankLinesBringNoPrompt) {
  Pipe err;
  Program program(slave_, slave_, err.write, {});
  ASSERT_TRUE(program.started());
  err.close_write();

  std::string expected;
  std::string got;
  const std::vector<std::string> shown = steps();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    SCOPED_TRACE("value " + std::to_string(i + 1));
    expected += at_terminal(shown[i]);
    ASSERT_TRUE(read_size(master_, got, expected.size())) << got;
    EXPECT_EQ(got, expected);
    send(master_, "\n");  // a blank line: echoed, and the prompt stays
    expected += "\r\n";
    ASSERT_TRUE(read_size(master_, got, expected.size())) << got;
    EXPECT_TRUE(stays_quiet(master_, got)) << got;
    const std::string value = std::to_string(i + 1) + "\n";
    send(master_, value);
    expected += at_terminal(value);
  }
  ASSERT_TRUE(read_size(master_, got, expected.size())) << got;
  EXPECT_EQ(got, expected);
  ASSERT_TRUE(program.wait_exit());
  EXPECT_EQ(program.outcome(), "exit 0");
  EXPECT_EQ(read_all(err.read), "");
}

TEST_F(Pty, EndsWithoutWaitingWhileTheTerminalStaysOpen) {
  for (const std::string typed : {"1 2 3 4 5 6\n", "abc\n", "3,5\n"}) {
    SCOPED_TRACE(typed);
    TearDown();
    SetUp();
    Pipe err;
    Program program(slave_, slave_, err.write, {});
    ASSERT_TRUE(program.started());
    err.close_write();

    std::string got;
    ASSERT_TRUE(read_size(master_, got, transcript::kX.size())) << got;
    send(master_, typed);
    const std::string expected =
        at_terminal(transcript::kX + typed) +
        at_terminal(transcript::whole()).substr(transcript::kX.size());
    ASSERT_TRUE(read_size(master_, got, expected.size())) << got;
    EXPECT_EQ(got, expected);
    ASSERT_TRUE(program.wait_exit()) << "still waiting for input";
    EXPECT_EQ(program.outcome(), "exit 0");
    EXPECT_EQ(read_all(err.read), "");
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const std::string arg = argv[i];
    if (arg == "--line-end=lf") {
      g_line_end = "\n";
    } else if (arg == "--line-end=crlf") {
      g_line_end = "\r\n";
    } else {
      std::cout << "unknown option: " << arg << "\n";
      return 2;
    }
  }
  for (++i; i < argc; ++i) {
    g_command.emplace_back(argv[i]);
  }
  if (g_command.empty()) {
    std::cout << "usage: " << argv[0]
              << " [gtest flags] --line-end=lf|crlf -- COMMAND [ARG...]\n";
    return 2;
  }
  // A program that has ended must not kill the test when it writes.
  std::signal(SIGPIPE, SIG_IGN);
  return RUN_ALL_TESTS();
}
