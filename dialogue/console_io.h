// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

#ifndef CERCHI_DIALOGUE_CONSOLE_IO_H
#define CERCHI_DIALOGUE_CONSOLE_IO_H

#include <cstddef>

// The process's standard input and output as the console buffers reach
// them: console_io.cpp for the program, a recording stand-in in the tests.
namespace console_io {

// One read of standard input, again if a signal broke it off: the count of
// bytes, 0 at the end of the input or on an error. Input not ready yet (a
// non-blocking descriptor) is waited for, without spinning.
std::size_t read(char* data, std::size_t size);

// Writes all of `data` to standard output, waiting while it has no room (a
// non-blocking descriptor); false at the first failure, such as EPIPE, EIO,
// ENOSPC or EBADF.
bool write(const char* data, std::size_t size);

// Whether standard input is a terminal (a console, on Windows).
bool input_is_terminal();

}  // namespace console_io

#endif  // CERCHI_DIALOGUE_CONSOLE_IO_H
