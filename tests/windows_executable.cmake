# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# Checks that the Windows executable is a PE32 console program for i386, or a
# PE32+ one for x86-64 with high-entropy ASLR, that needs no DLL beyond those
# every Windows ships, that it claims Windows Vista
# (6.0) as its oldest Windows and imports nothing from KERNEL32 that Vista
# lacks, that its image version is the release's, and that its header's link
# time is 0 (SOURCE_DATE_EPOCH unset, as in a test build).
#   cmake -DOBJDUMP=<objdump> -DCXX=<compiler> -DEXE=<cerchi.exe>
#         -DWORK=<folder> -DHARDENED=<ON|OFF> -DBITS=<32|64>
#         -DVERSION_MAJOR=<n> -DVERSION_MINOR=<n>
#         -P windows_executable.cmake
execute_process(COMMAND ${OBJDUMP} -f -p ${EXE}
                OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} could not read ${EXE}")
endif()

if(BITS EQUAL 64)
  set(format "file format pei-x86-64" "architecture: i386:x86-64,"
             "Magic[ \t]+020b[ \t]+\\(PE32\\+\\)" "\n[ \t]+HIGH_ENTROPY_VA\n")
  set(kind "PE32+ x86-64")
else()
  set(format "file format pei-i386" "architecture: i386,"
             "Magic[ \t]+010b[ \t]+\\(PE32\\)")
  set(kind "PE32 i386")
endif()
foreach(expected ${format}
                 "Subsystem[ \t]+00000003[ \t]+\\(Windows CUI\\)"
                 "MajorOSystemVersion[ \t]+6\n" "MinorOSystemVersion[ \t]+0\n"
                 "MajorSubsystemVersion[ \t]+6\n" "MinorSubsystemVersion[ \t]+0\n"
                 "MajorImageVersion[ \t]+${VERSION_MAJOR}\n"
                 "MinorImageVersion[ \t]+${VERSION_MINOR}\n"
                 "\n[ \t]+DYNAMIC_BASE\n" "\n[ \t]+NX_COMPAT\n"
                 "\nTime/Date[ \t]+[^\n]* 1970\n")
  if(NOT dump MATCHES "${expected}")
    message(FATAL_ERROR "${EXE}: no match for '${expected}'")
  endif()
endforeach()

# KERNEL32 and msvcrt are in every Windows. A hardened build also imports
# ADVAPI32, part of every Windows since NT, whose CryptGenRandom seeds the
# stack canary.
set(expected_imports KERNEL32.dll msvcrt.dll)
if(HARDENED)
  list(APPEND expected_imports ADVAPI32.dll)
endif()
list(SORT expected_imports CASE INSENSITIVE)
string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
string(REPLACE "DLL Name: " "" imports "${imports}")
list(SORT imports CASE INSENSITIVE)
if(NOT imports STREQUAL expected_imports)
  message(FATAL_ERROR "${EXE} imports ${imports}; expected ${expected_imports}")
endif()

# The import table lists each DLL's functions as "<address> <hint> <name>"
# rows after its "DLL Name:" line.
string(REGEX MATCH "DLL Name: KERNEL32.dll\n(.*)" kernel32 "${dump}")
string(REGEX REPLACE "\n[ \t]*\n.*" "" kernel32 "${kernel32}")
string(REGEX MATCHALL "\n\t[0-9a-f]+\t +[0-9]+  [A-Za-z0-9_]+" rows "${kernel32}")
set(uses "#include <windows.h>\nvoid* const used[] = {\n")
set(count 0)
foreach(row IN LISTS rows)
  string(REGEX REPLACE ".* " "" name "${row}")
  string(APPEND uses "  reinterpret_cast<void*>(&${name}),\n")
  math(EXPR count "${count} + 1")
endforeach()
string(APPEND uses "};\n")
if(count EQUAL 0)
  message(FATAL_ERROR "${EXE}: no KERNEL32 function found in the import table")
endif()
file(WRITE ${WORK}/kernel32_imports.cpp "${uses}")
execute_process(COMMAND ${CXX} -std=c++17 -D_WIN32_WINNT=0x0600 -fsyntax-only
                        ${WORK}/kernel32_imports.cpp
                RESULT_VARIABLE failed ERROR_VARIABLE errors)
if(failed)
  message(FATAL_ERROR "${EXE} imports from KERNEL32 what Windows Vista "
                      "lacks:\n${errors}")
endif()
message(STATUS "${EXE}: ${kind} console program for Windows Vista and "
               "later, importing ${imports} (${count} KERNEL32 functions)")
