# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# Cross build for 32-bit ARM, ARMv5TE with the soft-float ABI (armel) Linux:
# code that every 32-bit ARM Linux runs, the ARMv6 of the Raspberry Pi 1 and
# Zero included, where the armhf toolchain's code is ARMv7 only. The tests
# run on a Raspberry Pi 1's core.
set(CERCHI_TRIPLE arm-linux-gnueabi)
set(CMAKE_SYSTEM_PROCESSOR armv5te)
set(CERCHI_QEMU qemu-arm)
set(CERCHI_QEMU_CPU arm1176)
set(CERCHI_LIBC_ARCH armel)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
