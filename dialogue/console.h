// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

#ifndef CERCHI_DIALOGUE_CONSOLE_H
#define CERCHI_DIALOGUE_CONSOLE_H

#include <cstddef>
#include <streambuf>

// Buffers for the console's standard streams over the process's standard
// input and output (console_io.h), in static storage: nothing is allocated
// and little stack is used, so the streams work under any memory or stack
// limit the process starts with. A read takes what the input has ready (a
// terminal's line), as C stdio does, and asks a terminal for at most 4 KiB,
// anything else for 64 KiB; output on Windows is in text mode, each newline
// leaving as CR LF. After a write fails, std::cout stays failed and writes
// nothing more.
//
// While it lives, std::cin and std::cout use these buffers; std::cin stays
// tied to std::cout. Its end flushes std::cout and gives both streams their
// own buffers back. One at a time: every Console shares the same storage.
class Console {
 public:
  Console();
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;
  Console(Console&&) = delete;
  Console& operator=(Console&&) = delete;

 private:
  class Input : public std::streambuf {
   protected:
    int_type underflow() override;

   private:
    std::size_t read_size_ = 0;  // set at the first read
  };

  class Output : public std::streambuf {
   public:
    Output();

   protected:
    int_type overflow(int_type c) override;
    int sync() override;
  };

  Input input_;
  Output output_;
  std::streambuf* const original_input_;
  std::streambuf* const original_output_;
};

#endif  // CERCHI_DIALOGUE_CONSOLE_H
