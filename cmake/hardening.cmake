# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# Release hardening, switched on by CERCHI_HARDEN (the presets' `hardened`
# mix-in): stack canaries, stack clash probes, fortified libc calls, control
# flow landing pads where the processor has them, read-only relocations bound
# at start, and a static program that is position independent wherever the
# target's libc can start one. Sets CERCHI_STATIC_LINK, the flag a static
# link uses, and CERCHI_LANDING_PAD, the pad each function then begins with
# (endbr64, arm64 or none). Needs platform.cmake's target facts.
include(CheckLinkerFlag)

set(CERCHI_STATIC_LINK -static)
set(CERCHI_LANDING_PAD none)
if(NOT CERCHI_HARDEN)
  return()
endif()

if(MINGW)
  # The canary's guard and its failure handler live in libssp, which only
  # the link line pulls in; the PE header keeps DYNAMIC_BASE and NX_COMPAT.
  add_compile_options(-fstack-protector-strong)
  add_link_options(-fstack-protector-strong)
  return()
endif()

add_compile_options(-fstack-protector-strong -fstack-clash-protection
                    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>")

# Landing pads for indirect branches: CET on x86-64, BTI and return address
# signing on 64-bit ARM. They are inert in the static programs: Debian 12's
# libc.a and start files carry no IBT/SHSTK or BTI marking, so the linker
# marks no program and the processor enforces nothing; return address
# signing works without the marking.
if(CERCHI_TARGETS_X86_64)
  add_compile_options(-fcf-protection)
  set(CERCHI_LANDING_PAD endbr64)
elseif(CERCHI_TARGETS_AARCH64)
  add_compile_options(-mbranch-protection=standard)
  set(CERCHI_LANDING_PAD arm64)
endif()

add_link_options(-Wl,-z,relro,-z,now)

# A static PIE needs the libc's rcrt1.o, which not every target has (Debian's
# armhf lacks it). It replaces -static: both together do not link.
if(CERCHI_STATIC)
  check_linker_flag(CXX -static-pie CERCHI_HAS_STATIC_PIE)
  if(CERCHI_HAS_STATIC_PIE)
    set(CERCHI_STATIC_LINK -static-pie)
    # Packed relative relocations make the start-up relocation cheaper.
    if(CERCHI_TARGETS_X86_64)
      check_linker_flag(CXX "-static-pie;-Wl,-z,pack-relative-relocs"
                        CERCHI_HAS_RELR)
      if(CERCHI_HAS_RELR)
        add_link_options(-Wl,-z,pack-relative-relocs)
      endif()
    endif()
  endif()
endif()
