# Cross build for 64-bit Windows with MinGW-w64's GCC and its POSIX threads
# (Debian's g++-mingw-w64-x86-64-posix):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The programs are linked statically (-static), so they need no DLL beside
# them: the C++ runtime and the threads library are inside each .exe. When
# Wine is found, CTest runs the Windows test programs through it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PRINTDESK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PRINTDESK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PRINTDESK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PRINTDESK_MINGW_TRIPLE}-windres)

# Libraries and headers from the MinGW-w64 sysroot only, programs from the
# build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${PRINTDESK_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Wine runs the test programs: `wine`, or Debian's wine64 loader.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(PRINTDESK_WINE NAMES wine wine64
    PATHS /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine NO_CMAKE_FIND_ROOT_PATH)
  if(PRINTDESK_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PRINTDESK_WINE})
  endif()
endif()
