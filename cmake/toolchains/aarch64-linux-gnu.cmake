# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# Cross build for 64-bit ARM (arm64) Linux.
set(CERCHI_TRIPLE aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CERCHI_QEMU qemu-aarch64)
set(CERCHI_LIBC_ARCH arm64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
