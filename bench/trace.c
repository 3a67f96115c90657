/* SPDX-FileCopyrightText: 2026 The cerchi authors */
/* SPDX-License-Identifier: MIT */

/* Runs one program one instruction at a time and writes to OUTPUT the
   address of each instruction it runs, in hex, one a line. The first is the
   program's entry point, which places the rest for a position-independent
   program. bench/startup-order reads it.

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

/* Steps the stopped program to its end, writing each address. */
static int follow(pid_t pid, FILE* out) {
  int status, pending = 0;
  for (;;) {
    fprintf(out, "%jx\n", (uintmax_t)program_counter(pid));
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
  if (argc < 3) {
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
