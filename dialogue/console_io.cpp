// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

#include "dialogue/console_io.h"

#include <cerrno>
#include <cstddef>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr int kInput = 0;
constexpr int kOutput = 1;

}  // namespace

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
    if (errno != EINTR) {
      return 0;
    }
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
