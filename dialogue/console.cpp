// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

#include "dialogue/console.h"

#include <cstddef>
#include <iostream>

#include "dialogue/console_io.h"

namespace {

// In static storage: on the stack they would need a stack of 68 KiB, which
// the program may not be given, and probes page by page at every start.
char g_input[65536];
char g_output[4096];

// Windows consoles before Windows 8 refuse reads much larger than this;
// a terminal gives a line at a time, so larger reads gain nothing there.
constexpr std::size_t kTerminalRead = 4096;

}  // namespace

Console::Console()
    : original_input_(std::cin.rdbuf(&input_)),
      original_output_(std::cout.rdbuf(&output_)) {}

Console::~Console() {
  std::cout.flush();
  std::cout.rdbuf(original_output_);
  std::cin.rdbuf(original_input_);
}

Console::Input::int_type Console::Input::underflow() {
  if (read_size_ == 0) {
    read_size_ =
        console_io::input_is_terminal() ? kTerminalRead : sizeof g_input;
  }
  const std::size_t count = console_io::read(g_input, read_size_);
  if (count == 0) {
    return traits_type::eof();
  }
  setg(g_input, g_input, g_input + count);
  return traits_type::to_int_type(g_input[0]);
}

Console::Output::Output() { setp(g_output, g_output + sizeof g_output); }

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
      console_io::write(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  // What could not be written is dropped, not tried again.
  setp(g_output, g_output + sizeof g_output);
  return written ? 0 : -1;
}
