# Cross build of the 32-bit Windows DLL with Debian's mingw-w64 toolchain
# (packages g++-mingw-w64-i686-posix and g++-mingw-w64-i686-win32), its
# programs run under Wine:
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-mingw.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(CATEGORIZER_MINGW_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER ${CATEGORIZER_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CATEGORIZER_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${CATEGORIZER_MINGW_PREFIX}-windres)
set(CMAKE_AR ${CATEGORIZER_MINGW_PREFIX}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${CATEGORIZER_MINGW_PREFIX}-gcc-ranlib-posix CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${CATEGORIZER_MINGW_PREFIX}-objdump CACHE FILEPATH "")

set(CMAKE_FIND_ROOT_PATH /usr/${CATEGORIZER_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs are linked statically too, so that Wine finds no missing
# runtime DLL.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# The DLL links the C++ runtime of the win32 thread model (package
# g++-mingw-w64-i686-win32) instead: the posix model's runtime brings in a
# pthreads layer that takes a thread-local-storage slot at every load of the
# DLL and never gives it back, so that a host that loads and unloads it runs
# out of slots. The test programs stay on the posix model, whose std::mutex
# GoogleTest needs. CMakeLists.txt puts this directory first on the DLL's
# library path.
execute_process(COMMAND ${CATEGORIZER_MINGW_PREFIX}-g++-win32 -print-file-name=libstdc++.a
                OUTPUT_VARIABLE categorizer_win32_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE categorizer_win32_result ERROR_QUIET)
if(NOT categorizer_win32_result EQUAL 0 OR NOT IS_ABSOLUTE "${categorizer_win32_libstdcxx}")
  message(FATAL_ERROR "${CATEGORIZER_MINGW_PREFIX}-g++-win32 not found: install g++-mingw-w64-i686-win32")
endif()
get_filename_component(CATEGORIZER_DLL_RUNTIME_DIR ${categorizer_win32_libstdcxx} DIRECTORY)

# Every program of the build (gtest discovery, ctest) runs under Wine: quiet,
# with its prefix inside the build tree rather than in the home folder, and
# without a display, so that a message box returns at once instead of waiting
# for a click.
find_program(CATEGORIZER_WINE NAMES wine REQUIRED)
find_program(CATEGORIZER_WINESERVER NAMES wineserver PATHS /usr/lib/wine)
set(CATEGORIZER_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(CATEGORIZER_WINE_ENV WINEDEBUG=-all WINEPREFIX=${CATEGORIZER_WINEPREFIX}
    WINEDLLOVERRIDES=mscoree,mshtml= --unset=DISPLAY --unset=WAYLAND_DISPLAY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ${CATEGORIZER_WINE_ENV} ${CATEGORIZER_WINE})

# The prefix is made once, at configuration, so that the test programs that
# the build and ctest start in parallel find it ready.
get_property(categorizer_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT categorizer_in_try_compile AND NOT EXISTS ${CATEGORIZER_WINEPREFIX}/system.reg)
  message(STATUS "Creating the Wine prefix ${CATEGORIZER_WINEPREFIX}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${CATEGORIZER_WINE_ENV} ${CATEGORIZER_WINE} wineboot --init
                  OUTPUT_QUIET ERROR_QUIET)
  if(CATEGORIZER_WINESERVER)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${CATEGORIZER_WINE_ENV} ${CATEGORIZER_WINESERVER} -w)
  endif()
endif()
