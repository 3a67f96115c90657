# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# Cross build for 32-bit x86 (i386) Linux.
set(CERCHI_TRIPLE i686-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CERCHI_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
