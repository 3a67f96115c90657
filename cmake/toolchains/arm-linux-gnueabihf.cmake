# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# Cross build for 32-bit ARM with hardware floating point (armhf) Linux.
set(CERCHI_TRIPLE arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7)
set(CERCHI_QEMU qemu-arm)
set(CERCHI_LIBC_ARCH armhf)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
