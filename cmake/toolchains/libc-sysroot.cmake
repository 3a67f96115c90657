# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# Links the target's C library from Debian's libc6-dev for CERCHI_LIBC_ARCH,
# unpacked under build/sysroot/ by `make sysroots`, instead of the cross
# toolchain's own copy: that is an older glibc release whose Debian source
# the archive no longer serves in full, and a static program must ship the
# source of the glibc it holds. The cross toolchain's headers stay: the two
# releases share their ABI.
get_filename_component(CERCHI_LIBC_SYSROOT
  ${CMAKE_CURRENT_LIST_DIR}/../../build/sysroot/${CERCHI_LIBC_ARCH} ABSOLUTE)
if(NOT EXISTS ${CERCHI_LIBC_SYSROOT}/libc6-dev.deb)
  message(FATAL_ERROR "no ${CERCHI_LIBC_ARCH} C library to link in "
                      "${CERCHI_LIBC_SYSROOT}: run `make sysroots` first")
endif()
# The start files and libraries come first from the sysroot. --sysroot also
# places the absolute paths inside its linker scripts (libm.a) there; it
# stays when CMAKE_EXE_LINKER_FLAGS names another C library to link.
set(CERCHI_LIBC_DIR ${CERCHI_LIBC_SYSROOT}/usr/lib/${CERCHI_TRIPLE})
set(CMAKE_SYSROOT_LINK ${CERCHI_LIBC_SYSROOT})
set(CMAKE_EXE_LINKER_FLAGS_INIT "-B${CERCHI_LIBC_DIR}/ -L${CERCHI_LIBC_DIR}")
