# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# Shared by the Linux cross toolchains: Debian's g++-<triple> compilers, with
# the target's programs run under qemu-user. The including file sets
# CERCHI_TRIPLE, CMAKE_SYSTEM_PROCESSOR and CERCHI_QEMU; CERCHI_QEMU_CPU where
# the tests run on a given core, and CERCHI_LIBC_ARCH where the release links
# Debian's own C library for that architecture.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${CERCHI_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${CERCHI_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${CERCHI_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(CERCHI_LIBC_ARCH)
  include(${CMAKE_CURRENT_LIST_DIR}/libc-sysroot.cmake)
endif()

# -L lets a dynamically linked test find the target's loader and libraries.
find_program(CERCHI_QEMU_PROGRAM ${CERCHI_QEMU})
if(CERCHI_QEMU_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CERCHI_QEMU_PROGRAM})
  if(CERCHI_QEMU_CPU)
    list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -cpu ${CERCHI_QEMU_CPU})
  endif()
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -L /usr/${CERCHI_TRIPLE})
endif()
