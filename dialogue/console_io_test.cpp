// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

// The system calls under the console's buffers, on standard descriptors
// that each test puts in place: what a read and a write report, and that a
// descriptor not ready yet is waited for, without spinning.
#include "dialogue/console_io.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "tests/process_harness.h"

namespace {

using std::chrono::milliseconds;

// How long a helper waits before it makes a descriptor ready.
constexpr milliseconds kDelay{300};

// Standard descriptor `target` is `fd` while this lives (closed for -1).
class Redirect {
 public:
  Redirect(int target, int fd) : target_(target), saved_(dup(target)) {
    std::fflush(stdout);
    if (fd >= 0) {
      dup2(fd, target);
    } else {
      ::close(target);
    }
  }
  Redirect(const Redirect&) = delete;
  Redirect& operator=(const Redirect&) = delete;
  ~Redirect() {
    dup2(saved_, target_);
    ::close(saved_);
  }

 private:
  int target_;
  int saved_;
};

using process::make_nonblocking;
using process::Pipe;

// The processor time this process has used.
milliseconds cpu_time() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return milliseconds(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// A call that never returns (a spin on an error) ends the test, failed,
// instead of hanging it.
class ConsoleIo : public ::testing::Test {
 protected:
  void SetUp() override {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGALRM, [](int /*signal*/) {
      constexpr char kSaid[] = "a console_io call did not return in 10 s\n";
      [[maybe_unused]] const auto said = ::write(2, kSaid, sizeof kSaid - 1);
      _exit(1);
    });
    alarm(10);
  }
  void TearDown() override { alarm(0); }
};

// Every kind of failed write is reported as one, never as written.
TEST_F(ConsoleIo, WriteReportsEachFailure) {
  Pipe no_reader;
  no_reader.close_read();
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  const int read_only = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  const struct {
    const char* name;
    int fd;
  } rows[] = {
      {"a pipe nobody reads (EPIPE)", no_reader.write},
      {"a full device (ENOSPC)", full},
      {"a descriptor open for reading only (EBADF)", read_only},
      {"a closed descriptor (EBADF)", -1},
  };
  for (const auto& row : rows) {
    bool written = true;
    {
      const Redirect out(1, row.fd);
      written = console_io::write("abc", 3);
    }
    EXPECT_FALSE(written) << row.name;
  }
  ::close(full);
  ::close(read_only);
}

// A non-blocking pipe with no room: the write waits while a reader empties
// it late, then goes on; every byte arrives once, in order.
TEST_F(ConsoleIo, WriteWaitsForRoomInANonBlockingPipe) {
  Pipe pipe;
  make_nonblocking(pipe.write);
  std::string filler;
  while (::write(pipe.write, "#", 1) == 1) {
    filler += '#';
  }
  std::string data(200'000, ' ');
  for (std::size_t i = 0; i < data.size(); ++i) {
    data[i] = static_cast<char>('a' + i % 26);
  }
  std::string got;
  std::thread reader([&got, fd = pipe.read,
                      size = filler.size() + data.size()] {
    std::this_thread::sleep_for(kDelay);
    char buffer[4096];
    ssize_t n = 0;
    while (got.size() < size && (n = ::read(fd, buffer, sizeof buffer)) > 0) {
      got.append(buffer, static_cast<std::size_t>(n));
    }
  });
  const milliseconds before = cpu_time();
  bool written = false;
  {
    const Redirect out(1, pipe.write);
    written = console_io::write(data.data(), data.size());
  }
  const milliseconds used = cpu_time() - before;
  reader.join();
  EXPECT_TRUE(written);
  EXPECT_TRUE(got == filler + data)
      << got.size() << " bytes read, " << filler.size() + data.size()
      << " written";
  EXPECT_LT(used, kDelay / 2)
      << "a write that waited used " << used.count() << " ms of CPU";
}

// A non-blocking pipe with nothing in it yet: the read waits for what is
// written late, and then the end is the end.
TEST_F(ConsoleIo, ReadWaitsForInputOnANonBlockingPipe) {
  Pipe pipe;
  make_nonblocking(pipe.read);
  std::thread writer([&pipe] {
    std::this_thread::sleep_for(kDelay);
    [[maybe_unused]] const auto sent = ::write(pipe.write, "4.5\n", 4);
    pipe.close_write();
  });
  char buffer[64];
  const milliseconds before = cpu_time();
  std::size_t first = 0;
  std::size_t second = 0;
  {
    const Redirect in(0, pipe.read);
    first = console_io::read(buffer, sizeof buffer);
    writer.join();
    second = console_io::read(buffer + first, sizeof buffer - first);
  }
  const milliseconds used = cpu_time() - before;
  EXPECT_EQ(std::string(buffer, first), "4.5\n");
  EXPECT_EQ(second, 0U);
  EXPECT_LT(used, kDelay / 2)
      << "a read that waited used " << used.count() << " ms of CPU";
}

// A terminal hung up after a line (its reads then fail with EIO): the line
// is read, then the input has ended, at once and at every read after, for
// a blocking and a non-blocking descriptor alike.
TEST_F(ConsoleIo, AReadErrorAfterSomeInputEndsTheInput) {
  for (const bool nonblocking : {false, true}) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0) << "no pseudo-terminals here: is /dev/pts mounted?";
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int slave = ::open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    if (nonblocking) {
      make_nonblocking(slave);
    }
    ASSERT_EQ(::write(master, "1 2\n", 4), 4);
    char buffer[64] = {};
    std::string line;
    std::size_t after[2] = {};
    {
      const Redirect in(0, slave);
      EXPECT_TRUE(console_io::input_is_terminal());
      line.assign(buffer, console_io::read(buffer, sizeof buffer));
      ::close(master);
      for (std::size_t& count : after) {
        count = console_io::read(buffer, sizeof buffer);
      }
    }
    ::close(slave);
    EXPECT_EQ(line, "1 2\n") << "non-blocking: " << nonblocking;
    EXPECT_EQ(after[0], 0U) << "non-blocking: " << nonblocking;
    EXPECT_EQ(after[1], 0U) << "non-blocking: " << nonblocking;
  }
}

TEST_F(ConsoleIo, APipeIsNoTerminal) {
  Pipe pipe;
  const Redirect in(0, pipe.read);
  EXPECT_FALSE(console_io::input_is_terminal());
}

}  // namespace
