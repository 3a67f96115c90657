// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

#include "dialogue/console_io.h"

#include <cerrno>
#include <cstddef>

#ifdef _WIN32
#include <io.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace {

constexpr int kInput = 0;
constexpr int kOutput = 1;

#ifndef _WIN32
// Whether a read or write that found `fd` not ready (a non-blocking
// descriptor from the parent) may be tried again: poll sleeps until `fd` is
// ready, ended or failed, and the call that follows says which.
bool not_ready_then_waited(int fd, short events) {
  if (errno != EAGAIN && errno != EWOULDBLOCK) {
    return false;
  }
  pollfd ready{fd, events, 0};
  for (;;) {
    const int count = poll(&ready, 1, -1);
    if (count > 0) {
      return (ready.revents & POLLNVAL) == 0;
    }
    if (count < 0 && errno != EINTR) {
      return false;
    }
  }
}
#endif

}  // namespace

// On Windows the C runtime's descriptors are never non-blocking, so a read
// or write that fails has failed.
std::size_t console_io::read(char* data, std::size_t size) {
  for (;;) {
#ifdef _WIN32
    const int count = _read(kInput, data, static_cast<unsigned>(size));
#else
    const ssize_t count = ::read(kInput, data, size);
#endif
    if (count >= 0) {
      return static_cast<std::size_t>(count);
    }
    if (errno == EINTR) {
      continue;
    }
#ifndef _WIN32
    if (not_ready_then_waited(kInput, POLLIN)) {
      continue;
    }
#endif
    return 0;
  }
}

bool console_io::write(const char* data, std::size_t size) {
  while (size > 0) {
#ifdef _WIN32
    const int count = _write(kOutput, data, static_cast<unsigned>(size));
#else
    const ssize_t count = ::write(kOutput, data, size);
#endif
    if (count < 0 && errno == EINTR) {
      continue;
    }
#ifndef _WIN32
    if (count < 0 && not_ready_then_waited(kOutput, POLLOUT)) {
      continue;
    }
#endif
    if (count <= 0) {
      return false;
    }
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

bool console_io::input_is_terminal() {
#ifdef _WIN32
  return _isatty(kInput) != 0;
#else
  return isatty(kInput) != 0;
#endif
}
