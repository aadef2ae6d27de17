# Checks the export table of the built library: exactly one exported symbol
# of ours, Categorize_; for the shared object, no import of __cxa_atexit; for
# the Windows DLL, no import beyond the system and the C runtime.
#   cmake -DLIBRARY=<file> -DFORMAT=elf|pe -DTOOL=<nm or objdump> -P check_exports.cmake

if(NOT LIBRARY OR NOT FORMAT OR NOT TOOL)
  message(FATAL_ERROR "LIBRARY, FORMAT and TOOL must be given")
endif()

set(failures "")

if(FORMAT STREQUAL "elf")
  execute_process(COMMAND ${TOOL} -D --defined-only --format=posix ${LIBRARY}
                  OUTPUT_VARIABLE table RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed on ${LIBRARY}: ${error}")
  endif()
  string(REPLACE "\n" ";" lines "${table}")
  set(exported "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ ]+) ([A-Za-z]) ")
      set(name "${CMAKE_MATCH_1}")
      # Symbols that the sanitizer runtimes' instrumentation adds are the
      # toolchain's, not ours.
      if(name MATCHES "^_*(asan|ubsan|sanitizer|lsan)_")
        continue()
      endif()
      list(APPEND exported "${name}")
    endif()
  endforeach()
  if(NOT exported STREQUAL "Categorize_")
    list(APPEND failures "exported symbols are [${exported}], expected only [Categorize_]")
  endif()

  # A destructor of static storage is registered with __cxa_atexit and runs
  # when the library is unloaded; nothing of ours may.
  execute_process(COMMAND ${TOOL} -D --undefined-only --format=posix ${LIBRARY}
                  OUTPUT_VARIABLE undefined RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed on ${LIBRARY}: ${error}")
  endif()
  if(undefined MATCHES "(^|\n)__cxa_atexit[@ ]")
    list(APPEND failures "imports __cxa_atexit: a destructor of static storage runs at unloading")
  endif()

elseif(FORMAT STREQUAL "pe")
  execute_process(COMMAND ${TOOL} -p ${LIBRARY}
                  OUTPUT_VARIABLE table RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed on ${LIBRARY}: ${error}")
  endif()
  if(NOT table MATCHES "file format pei-i386")
    list(APPEND failures "not a 32-bit x86 image")
  endif()

  # Names of the export name table: the lines "[   n] name" that follow
  # "[Ordinal/Name Pointer] Table".
  string(REPLACE "\n" ";" lines "${table}")
  set(in_names FALSE)
  set(exported "")
  set(imports "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
      set(in_names TRUE)
    elseif(in_names AND line MATCHES "^[ \t]+\\[ *[0-9]+\\] (.+)$")
      list(APPEND exported "${CMAKE_MATCH_1}")
    elseif(in_names)
      set(in_names FALSE)
    endif()
    if(line MATCHES "^[ \t]*DLL Name: (.+)$")
      list(APPEND imports "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  if(NOT exported STREQUAL "Categorize_")
    list(APPEND failures "exported names are [${exported}], expected only [Categorize_]")
  endif()
  if(NOT table MATCHES "Export Address Table[ \t]+0*1\n")
    list(APPEND failures "the export address table holds more than one entry")
  endif()

  # Windows system DLLs and the C runtime; a runtime of the compiler
  # (libgcc, libstdc++, winpthread) would have to ship beside the DLL.
  set(allowed "^(kernel32|user32|advapi32|ntdll|msvcrt|ucrtbase)\\.dll$|^api-ms-win-")
  if(NOT imports)
    list(APPEND failures "no import table found")
  endif()
  foreach(import IN LISTS imports)
    string(TOLOWER "${import}" lower)
    if(NOT lower MATCHES "${allowed}")
      list(APPEND failures "imports ${import}, which is neither a system DLL nor the C runtime")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "unknown FORMAT ${FORMAT}")
endif()

if(failures)
  string(REPLACE ";" "\n  " text "${failures}")
  message(FATAL_ERROR "${LIBRARY}:\n  ${text}")
endif()
message(STATUS "${LIBRARY}: exports exactly Categorize_")
