/* SPDX-FileCopyrightText: 2026 The cerchi authors */
/* SPDX-License-Identifier: MIT */

/* Runs one program and prints, on one line of standard error, its wall
   time in microseconds, its peak resident set in KiB and its page faults.
   The program is spawned as by vfork from this small static helper, so no
   other program's memory or faults count in its figures (GNU time's fork,
   or env before it, would).

     measure PROGRAM [ARG...]   standard streams and environment passed on */
#define _POSIX_C_SOURCE 200809L
#include <spawn.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

static long long now_us(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

int main(int argc, char** argv) {
  pid_t pid;
  int status = 0;
  struct rusage usage;
  long long start;
  if (argc < 2) {
    return 2;
  }
  start = now_us();
  if (posix_spawn(&pid, argv[1], NULL, NULL, argv + 1, environ) != 0 ||
      wait4(pid, &status, 0, &usage) != pid) {
    return 127;
  }
  fprintf(stderr, "%lld %ld %ld\n", now_us() - start, usage.ru_maxrss,
          usage.ru_minflt + usage.ru_majflt);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}
