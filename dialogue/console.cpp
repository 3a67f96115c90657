// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

#include "dialogue/console.h"

#include <cerrno>
#include <cstddef>
#include <iostream>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr int kInput = 0;
constexpr int kOutput = 1;

// One read of the descriptor, again if a signal broke it off: the count of
// bytes, 0 at the end of the input or on an error.
std::size_t read_some(char* data, std::size_t size) {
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

// Writes all of `data`; false if the output refused any of it.
bool write_all(const char* data, std::size_t size) {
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

}  // namespace

// The buffers are left as they are: each is filled before it is read.
// cppcheck-suppress uninitMemberVar
Console::Console()
    : original_input_(std::cin.rdbuf(&input_)),
      original_output_(std::cout.rdbuf(&output_)) {}

Console::~Console() {
  std::cout.flush();
  std::cout.rdbuf(original_output_);
  std::cin.rdbuf(original_input_);
}

Console::Input::int_type Console::Input::underflow() {
  const std::size_t count = read_some(buffer_, sizeof buffer_);
  if (count == 0) {
    return traits_type::eof();
  }
  setg(buffer_, buffer_, buffer_ + count);
  return traits_type::to_int_type(buffer_[0]);
}

Console::Output::Output() { setp(buffer_, buffer_ + sizeof buffer_); }

Console::Output::int_type Console::Output::overflow(int_type c) {
  if (sync() != 0) {
    return traits_type::eof();
  }
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int Console::Output::sync() {
  const bool written =
      write_all(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  // What could not be written is dropped, not tried again.
  setp(buffer_, buffer_ + sizeof buffer_);
  return written ? 0 : -1;
}
