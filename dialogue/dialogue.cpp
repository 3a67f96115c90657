// SPDX-FileCopyrightText: 2026 The cerchi authors
// SPDX-License-Identifier: MIT

#include "dialogue/dialogue.h"

#include <istream>
#include <ostream>

#include "dialogue/read_number.h"

namespace {

// Writes the prompt, then reads one number. The starting value is what the
// variable keeps when the stream has already failed and the read does nothing.
double ask(std::istream& in, std::ostream& out, const char* prompt) {
  out << prompt;
  double value = 0.0;
  read_number(in, value);
  return value;
}

Circle ask_circle(std::istream& in, std::ostream& out) {
  const double x = ask(in, out, " Valore coordinata X: ");
  const double y = ask(in, out, " Valore coordinata Y: ");
  const double radius = ask(in, out, " Valore raggio: ");
  return {x, y, radius};
}

}  // namespace

std::array<Circle, 2> enter_circles(std::istream& in, std::ostream& out) {
  const Circle first = ask_circle(in, out);
  out << " ======================================" << std::endl;
  const Circle second = ask_circle(in, out);
  return {first, second};
}
