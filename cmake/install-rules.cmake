# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# What `cmake --install` puts under the prefix: the program and, off Windows,
# its manual pages, English and Italian. The release packages are made from this tree.
include(GNUInstallDirs)

install(TARGETS cerchi RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(NOT WIN32)
  install(FILES ${PROJECT_BINARY_DIR}/doc/cerchi.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_BINARY_DIR}/doc/it/cerchi.1
          DESTINATION ${CMAKE_INSTALL_MANDIR}/it/man1)
endif()

# What packaging/dist needs to know of this build, in shell syntax.
if(WIN32)
  set(CERCHI_RELEASE_SYSTEM windows)
else()
  set(CERCHI_RELEASE_SYSTEM linux)
endif()
string(REPLACE ";" " " CERCHI_RELEASE_EMULATOR "${CMAKE_CROSSCOMPILING_EMULATOR}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/release.env CONTENT [[
version=@PROJECT_VERSION@
system=@CERCHI_RELEASE_SYSTEM@
emulator="@CERCHI_RELEASE_EMULATOR@"
objdump=@CMAKE_OBJDUMP@
compiler=@CMAKE_CXX_COMPILER@
summary="@PROJECT_DESCRIPTION@"
]] @ONLY)
