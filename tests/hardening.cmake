# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# Reads the hardening out of the built program's own code, not the flags that
# asked for it: `main`, and the dialogue (`enter_circles` with the helpers it
# calls, however the compiler inlined them), each check a stack canary: a
# failure path calls __stack_chk_fail. On x86-64 both begin with the endbr64
# landing pad, on 64-bit ARM with a pointer-signing or BTI pad (the compiler
# leaves it out of local helpers that are only called directly).
#   cmake -DOBJDUMP=<objdump> -DEXE=<program> -DPAD=<endbr64|arm64|none>
#         -P hardening.cmake
cmake_minimum_required(VERSION 3.20)

# GNU objdump and LLVM's name the disassembly of one symbol differently.
execute_process(COMMAND ${OBJDUMP} --version OUTPUT_VARIABLE version)
if(version MATCHES "LLVM")
  set(only_symbol --disassemble-symbols=)
else()
  set(only_symbol --disassemble=)
endif()

# The disassembly of `function` (also tried with the leading underscore that
# 32-bit Windows adds) into `out`, and the symbol it was found under.
function(disassemble function out symbol_out)
  foreach(symbol ${function} _${function})
    execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn
                            ${only_symbol}${symbol} ${EXE}
                    OUTPUT_VARIABLE code RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "${OBJDUMP} could not read ${EXE}")
    endif()
    if(code MATCHES "<${symbol}>:\n")
      set(${out} "${code}" PARENT_SCOPE)
      set(${symbol_out} "${symbol}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${EXE}: no function ${function}")
endfunction()

# enter_circles is mangled with the standard library's own names for the
# stream types, so it is looked up in the symbol table.
execute_process(COMMAND ${OBJDUMP} -t ${EXE} OUTPUT_VARIABLE symbols)
string(REGEX MATCH "_Z13enter_circles[A-Za-z0-9_]*" dialogue "${symbols}")
if(NOT dialogue)
  message(FATAL_ERROR "${EXE}: no function enter_circles")
endif()

set(canary "(call|bl|brasl)[^\n]*<_*__stack_chk_fail")
# LLVM's objdump names no PLT entry: in a dynamic program, a call to the
# stub that jumps through __stack_chk_fail's GOT slot is the same call.
if(only_symbol STREQUAL "--disassemble-symbols=")
  execute_process(COMMAND ${OBJDUMP} -R ${EXE} OUTPUT_VARIABLE relocations
                  ERROR_QUIET)
  if(relocations MATCHES "\n0*([0-9a-f]+) [A-Z0-9_]+ +__stack_chk_fail")
    set(slot ${CMAKE_MATCH_1})
    execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn -j .plt -j .plt.sec
                            ${EXE} OUTPUT_VARIABLE plt ERROR_QUIET)
    if(plt MATCHES "\n *([0-9a-f]+):[^\n]*jmp[^\n]*# 0x${slot} ")
      string(APPEND canary "|call[^\n]*0x${CMAKE_MATCH_1} <")
    endif()
  endif()
endif()
foreach(entry main ${dialogue})
  set(todo ${entry})
  set(seen "")
  set(whole "")
  while(todo)
    list(POP_FRONT todo function)
    list(APPEND seen ${function})
    disassemble(${function} code symbol)
    string(APPEND whole "${code}")
    string(REGEX MATCH "<${symbol}>:\n[^\n]*\n[^\n]*" first "${code}")
    if(NOT function STREQUAL entry)
      # A local helper: no landing pad is needed.
    elseif(PAD STREQUAL "endbr64" AND NOT first MATCHES "endbr64")
      message(FATAL_ERROR "${EXE}: ${function} does not begin with endbr64:\n${first}")
    elseif(PAD STREQUAL "arm64" AND NOT first MATCHES "paciasp|bti")
      message(FATAL_ERROR "${EXE}: ${function} begins with no BTI or PAC pad:\n${first}")
    endif()
    # The dialogue's own helpers, in its anonymous namespace.
    if(NOT entry STREQUAL "main")
      string(REGEX MATCHALL "<_?_ZN12_GLOBAL__N_1[A-Za-z0-9_]+>" called "${code}")
      foreach(callee IN LISTS called)
        string(REGEX REPLACE "^<_?(_Z.*)>$" "\\1" callee "${callee}")
        if(NOT callee IN_LIST seen AND NOT callee IN_LIST todo)
          list(APPEND todo ${callee})
        endif()
      endforeach()
    endif()
  endwhile()
  if(NOT whole MATCHES "${canary}")
    message(FATAL_ERROR "${EXE}: no stack canary in ${seen}")
  endif()
  message(STATUS "${seen}: stack canary, landing pad: ${PAD}")
endforeach()
