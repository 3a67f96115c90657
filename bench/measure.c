/* SPDX-FileCopyrightText: 2026 The cerchi authors */
/* SPDX-License-Identifier: MIT */

/* Runs one program and prints, on one line of standard error, its wall
   time in microseconds and its page faults, or with --peak its own peak
   resident set in KiB.

     measure [--cold] PROGRAM [ARG...]          time and faults
     measure [--cold] --peak PROGRAM [ARG...]   peak memory

   The program is spawned as by vfork from this small static helper, so no
   other program's faults count in its figures. --cold first drops the
   program's file from the page cache (written out, then
   POSIX_FADV_DONTNEED), as a user meets it after a boot, and fails if a
   page of it stays; it also gives every run the same page-cache state,
   where a file just written sits there as its writer left it, in larger or
   smaller pages, which changes how much a fault maps. The peak is the
   high-water mark of the program's own address space (VmHWM), read while
   ptrace holds it at its exit: a spawned child's ru_maxrss would start
   from this helper's resident set. Only --peak traces the program, so a
   traced run's time is never reported. Standard streams and environment
   are passed on. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static long long now_us(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

/* Drops `path` from the page cache; 0 once no page of it is resident. */
static int drop_from_cache(const char* path) {
  struct stat st;
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  long page = sysconf(_SC_PAGESIZE);
  int resident = 0;
  if (fd < 0 || fstat(fd, &st) != 0 || fdatasync(fd) != 0 ||
      posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0) {
    return -1;
  }
  if (st.st_size > 0) {
    size_t pages = ((size_t)st.st_size + (size_t)page - 1) / (size_t)page;
    unsigned char in_core[4096];
    void* map = mmap(NULL, (size_t)st.st_size, PROT_READ, MAP_SHARED, fd, 0);
    size_t i;
    if (map == MAP_FAILED || pages > sizeof in_core ||
        mincore(map, (size_t)st.st_size, in_core) != 0) {
      return -1;
    }
    for (i = 0; i < pages; ++i) {
      resident += in_core[i] & 1;
    }
    munmap(map, (size_t)st.st_size);
  }
  close(fd);
  return resident;
}

/* The program's VmHWM in KiB, from /proc while it is stopped at its exit. */
static long high_water(pid_t pid) {
  char path[64];
  char line[256];
  long kib = -1;
  FILE* status;
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  status = fopen(path, "r");
  if (status == NULL) {
    return -1;
  }
  while (fgets(line, sizeof line, status) != NULL) {
    if (sscanf(line, "VmHWM: %ld kB", &kib) == 1) {
      break;
    }
  }
  fclose(status);
  return kib;
}

/* Starts argv to be traced: it stops after its exec. */
static pid_t spawn_traced(char** argv) {
  pid_t pid = vfork();
  if (pid == 0) {
    ptrace(PTRACE_TRACEME, 0, NULL, NULL);
    execve(argv[0], argv, environ);
    _exit(127);
  }
  return pid;
}

/* Runs argv traced to its exit; its peak in KiB, or -1. */
static long traced_peak(char** argv) {
  int status = 0;
  long peak = -1;
  pid_t pid = spawn_traced(argv);
  /* Stopped after its exec: from there on, stopped again at its exit. */
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status) ||
      ptrace(PTRACE_SETOPTIONS, pid, NULL, (void*)PTRACE_O_TRACEEXIT) != 0 ||
      ptrace(PTRACE_CONT, pid, NULL, NULL) != 0) {
    return -1;
  }
  while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
    int signal_to_pass = 0;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      peak = high_water(pid);
    } else {
      signal_to_pass = WSTOPSIG(status);
    }
    ptrace(PTRACE_CONT, pid, NULL, (void*)(long)signal_to_pass);
  }
  return WIFEXITED(status) ? peak : -1;
}

int main(int argc, char** argv) {
  int first = 1;
  int cold = 0;
  int peak_only = 0;
  pid_t pid;
  int status = 0;
  struct rusage usage;
  long long start;
  for (; first < argc && strncmp(argv[first], "--", 2) == 0; ++first) {
    if (strcmp(argv[first], "--cold") == 0) {
      cold = 1;
    } else if (strcmp(argv[first], "--peak") == 0) {
      peak_only = 1;
    } else {
      return 2;
    }
  }
  if (argc <= first) {
    return 2;
  }
  if (cold && drop_from_cache(argv[first]) != 0) {
    fprintf(stderr, "measure: %s stays in the page cache\n", argv[first]);
    return 3;
  }
  if (peak_only) {
    long peak = traced_peak(argv + first);
    if (peak < 0) {
      return 127;
    }
    fprintf(stderr, "%ld\n", peak);
    return 0;
  }
  start = now_us();
  if (posix_spawn(&pid, argv[first], NULL, NULL, argv + first, environ) != 0 ||
      wait4(pid, &status, 0, &usage) != pid) {
    return 127;
  }
  fprintf(stderr, "%lld %ld\n", now_us() - start,
          usage.ru_minflt + usage.ru_majflt);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}
