# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# Shared by the Windows cross toolchains: Debian's MinGW-w64 compilers, with
# the programs run here under Wine. The including file sets CERCHI_TRIPLE and
# CMAKE_SYSTEM_PROCESSOR.
set(CMAKE_SYSTEM_NAME Windows)

# The POSIX thread model: GoogleTest needs std::mutex.
set(CMAKE_C_COMPILER ${CERCHI_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CERCHI_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${CERCHI_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${CERCHI_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(WINE_PROGRAM wine)
if(WINE_PROGRAM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${WINE_PROGRAM})
endif()
