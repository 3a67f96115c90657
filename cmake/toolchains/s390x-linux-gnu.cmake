# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# Cross build for IBM Z, big-endian (s390x) Linux.
set(CERCHI_TRIPLE s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CERCHI_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
