/* SPDX-FileCopyrightText: 2026 The cerchi authors */
/* SPDX-License-Identifier: MIT */

/* Runs one program one instruction at a time and writes to OUTPUT the
   address of each instruction the first time it runs, in hex, one a line,
   in the order they first ran. The first is the program's entry
   point, which places the rest for a position-independent program.
   bench/startup-order reads it.

     trace OUTPUT PROGRAM [ARG...]   standard streams and environment
                                     passed on */
#define _GNU_SOURCE
#include <elf.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ptrace.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

static uintptr_t program_counter(pid_t pid) {
  struct user_regs_struct regs;
  struct iovec io = {&regs, sizeof regs};
  if (ptrace(PTRACE_GETREGSET, pid, (void*)NT_PRSTATUS, &io) != 0) {
    perror("trace: PTRACE_GETREGSET");
    exit(1);
  }
#if defined(__x86_64__)
  return regs.rip;
#elif defined(__aarch64__)
  return regs.pc;
#else
#error "trace knows the program counter of x86-64 and arm64 only"
#endif
}

/* The addresses seen, in an open-addressing set that doubles as it fills. */
static uintptr_t* seen;
static size_t capacity = 1 << 16, count;

static int first_time(uintptr_t pc) {
  size_t i = (pc * 0x9e3779b97f4a7c15u) & (capacity - 1);
  while (seen[i] != 0) {
    if (seen[i] == pc) {
      return 0;
    }
    i = (i + 1) & (capacity - 1);
  }
  seen[i] = pc;
  if (++count * 2 > capacity) {
    uintptr_t* old = seen;
    size_t j;
    capacity *= 2;
    count = 0;
    seen = calloc(capacity, sizeof *seen);
    if (seen == NULL) {
      exit(1);
    }
    for (j = 0; j < capacity / 2; ++j) {
      if (old[j] != 0) {
        first_time(old[j]);
      }
    }
    free(old);
  }
  return 1;
}

/* Steps the stopped program to its end, writing each new address. */
static int follow(pid_t pid, FILE* out) {
  int status, pending = 0;
  for (;;) {
    const uintptr_t pc = program_counter(pid);
    if (first_time(pc)) {
      fprintf(out, "%jx\n", (uintmax_t)pc);
    }
    if (ptrace(PTRACE_SINGLESTEP, pid, NULL, (void*)(intptr_t)pending) != 0 ||
        waitpid(pid, &status, 0) != pid) {
      perror("trace: PTRACE_SINGLESTEP");
      return 1;
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
    }
    /* A signal the program got, not the step's own trap, is passed on. */
    pending = WSTOPSIG(status) == SIGTRAP ? 0 : WSTOPSIG(status);
  }
}

int main(int argc, char** argv) {
  int status, failed;
  pid_t pid;
  FILE* out;
  if (argc < 3 || (seen = calloc(capacity, sizeof *seen)) == NULL) {
    return 2;
  }
  if ((out = fopen(argv[1], "w")) == NULL) {
    perror(argv[1]);
    return 2;
  }
  pid = fork();
  if (pid == 0) {
    ptrace(PTRACE_TRACEME, 0, NULL, NULL);
    execv(argv[2], argv + 2);
    _exit(127);
  }
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) {
    fprintf(stderr, "trace: cannot start %s\n", argv[2]);
    fclose(out);
    return 1;
  }
  failed = follow(pid, out);
  return fclose(out) != 0 || failed;
}
