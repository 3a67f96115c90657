# Checks that the Windows executable is a PE32 console program for i386 that
# needs no DLL beyond those every Windows ships.
#   cmake -DOBJDUMP=<objdump> -DEXE=<cerchi.exe> -P windows_executable.cmake
execute_process(COMMAND ${OBJDUMP} -f -p ${EXE}
                OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} could not read ${EXE}")
endif()

foreach(expected "file format pei-i386" "architecture: i386,"
                 "Magic[ \t]+010b[ \t]+\\(PE32\\)"
                 "Subsystem[ \t]+00000003[ \t]+\\(Windows CUI\\)")
  if(NOT dump MATCHES "${expected}")
    message(FATAL_ERROR "${EXE}: no match for '${expected}'")
  endif()
endforeach()

string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
string(REPLACE "DLL Name: " "" imports "${imports}")
list(SORT imports CASE INSENSITIVE)
if(NOT imports STREQUAL "KERNEL32.dll;msvcrt.dll")
  message(FATAL_ERROR "${EXE} imports ${imports}; expected KERNEL32.dll;msvcrt.dll")
endif()
message(STATUS "${EXE}: PE32 i386 console program importing ${imports}")
