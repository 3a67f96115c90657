# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# What the compiler targets, decided by compiling for it rather than from the
# processor's name: a -m32 build or a 32-bit compiler named by hand still
# says x86_64 there.
include(CheckCXXSourceCompiles)

# Sets `var` when the target's predefined macros meet `condition`.
macro(cerchi_target_is var condition)
  check_cxx_source_compiles("#if !(${condition})
#error another target
#endif
int main() { return 0; }" ${var})
endmacro()
cerchi_target_is(CERCHI_TARGETS_X86_32 "defined(__i386__) || defined(_M_IX86)")
cerchi_target_is(CERCHI_TARGETS_X86_64 "defined(__x86_64__) || defined(_M_X64)")
cerchi_target_is(CERCHI_TARGETS_AARCH64 "defined(__aarch64__) || defined(_M_ARM64)")

# 32-bit x86 computes in the x87 unit by default: products held wider than a
# double round differently, and loading a signalling NaN quiets it. SSE2 does
# every operation in IEEE double precision and moves doubles bit for bit.
# geometry/circle.h refuses any build that still computes wider.
if(CERCHI_TARGETS_X86_32 AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-msse2 -mfpmath=sse)
endif()

# libstdc++ is the reference that the reader of numbers is fuzzed against.
check_cxx_source_compiles([[
#include <cstddef>
#ifndef __GLIBCXX__
#error not libstdc++
#endif
int main() { return 0; }]] CERCHI_LIBSTDCXX)
