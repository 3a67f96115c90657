/* SPDX-FileCopyrightText: 2026 The cerchi authors */
/* SPDX-License-Identifier: MIT */

/* The dialogue written with C stdio, as a user could have written it: the
   floor that bench/run measures cerchi against. Not part of the program. */
#include <stdio.h>

/* Writes the prompt and shows it, then reads one number. Once a read has
   failed no later read waits, as with a C++ stream that has failed. */
static double ask(const char* prompt, int* failed) {
  double value = 0.0;
  fputs(prompt, stdout);
  fflush(stdout);
  if (!*failed && scanf("%lf", &value) != 1) {
    *failed = 1;
  }
  return value;
}

struct circle {
  double x, y, radius;
};

static struct circle ask_circle(int* failed) {
  struct circle c;
  c.x = ask(" Valore coordinata X: ", failed);
  c.y = ask(" Valore coordinata Y: ", failed);
  c.radius = ask(" Valore raggio: ", failed);
  return c;
}

int main(void) {
  int failed = 0;
  struct circle circles[2];
  circles[0] = ask_circle(&failed);
  fputs(" ======================================\n", stdout);
  fflush(stdout);
  circles[1] = ask_circle(&failed);
  (void)circles;
  return 0;
}
