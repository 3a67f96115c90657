# What the compiler targets, decided by compiling for it rather than from the
# processor's name: a -m32 build or a 32-bit compiler named by hand still
# says x86_64 there.
include(CheckCXXSourceCompiles)

# 32-bit x86 computes in the x87 unit by default: products held wider than a
# double round differently, and loading a signalling NaN quiets it. SSE2 does
# every operation in IEEE double precision and moves doubles bit for bit.
# geometry/circle.h refuses any build that still computes wider.
check_cxx_source_compiles([[
#if !defined(__i386__) && !defined(_M_IX86)
#error not 32-bit x86
#endif
int main() { return 0; }]] CERCHI_TARGETS_X86_32)
if(CERCHI_TARGETS_X86_32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-msse2 -mfpmath=sse)
endif()

# Numbers are read by the standard library. Other libraries than libstdc++
# read some inputs differently (hexadecimal, inf, nan, underflow), which
# changes when the dialogue stops waiting.
check_cxx_source_compiles([[
#include <cstddef>
#ifndef __GLIBCXX__
#error not libstdc++
#endif
int main() { return 0; }]] CERCHI_LIBSTDCXX)
if(NOT CERCHI_LIBSTDCXX)
  message(WARNING "cerchi is tested with libstdc++ only; this standard "
                  "library may read some numbers differently.")
endif()

# The Debian architecture of a release package; a cross preset names it.
set(CERCHI_DEB_ARCH "" CACHE STRING "Debian architecture of the .deb package")
if(NOT CERCHI_DEB_ARCH AND NOT CMAKE_CROSSCOMPILING AND NOT WIN32)
  find_program(DPKG_PROGRAM dpkg)
  if(DPKG_PROGRAM)
    execute_process(COMMAND ${DPKG_PROGRAM} --print-architecture
                    OUTPUT_VARIABLE CERCHI_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
endif()
