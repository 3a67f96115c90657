# SPDX-FileCopyrightText: 2026 The cerchi authors
# SPDX-License-Identifier: MIT
# Compiles the Italian locale, whose decimal separator is a comma, into a
# folder of the build, so that the process suite can run the program under
# it (LOCPATH) without root and without the locale installed system-wide,
# in the byte order of the machine that reads it (BIG_ENDIAN for s390x).
#   cmake -DOUT=<folder> [-DBYTE_ORDER=BIG_ENDIAN|LITTLE_ENDIAN] -P locale.cmake
if(NOT EXISTS /usr/share/i18n/locales/it_IT)
  message(FATAL_ERROR "the it_IT locale's source is missing: install Debian's "
                      "locales package (sudo apt-get install locales)")
endif()
file(MAKE_DIRECTORY ${OUT})
set(order "")
if(BYTE_ORDER STREQUAL "BIG_ENDIAN")
  set(order --big-endian)
elseif(BYTE_ORDER STREQUAL "LITTLE_ENDIAN")
  set(order --little-endian)
endif()
execute_process(COMMAND localedef ${order} -i it_IT -f UTF-8 ${OUT}/it_IT.UTF-8
                RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(failed)
  message(FATAL_ERROR "localedef could not compile it_IT.UTF-8:\n${out}")
endif()
