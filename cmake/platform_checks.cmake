# Which of the machine's facilities the platform seam may use, found by
# checks rather than assumed, and written to one generated header,
# platform/config.h. Each Linux extra has a POSIX fallback beside it; with
# PRINTDESK_POSIX_ONLY every extra is left out, so the fallbacks (the path
# for Cygwin, MSYS2's MSYS shell, macOS and FreeBSD) are built and tested
# on Linux too.
include(CheckIncludeFileCXX)
include(CheckSymbolExists)
include(CheckStructHasMember)

# The programs of the MSYS and Cygwin shells on Windows see the POSIX system
# their runtime makes of Windows: they take the POSIX-only path there unless
# asked otherwise (a native Windows build is MSYS2's UCRT64 or MINGW64
# shell's, CMAKE_SYSTEM_NAME Windows).
if(CMAKE_SYSTEM_NAME MATCHES "CYGWIN|MSYS")
  set(PRINTDESK_POSIX_ONLY_DEFAULT ON)
else()
  set(PRINTDESK_POSIX_ONLY_DEFAULT OFF)
endif()
option(PRINTDESK_POSIX_ONLY
  "Use POSIX.1-2008 (and flock) only: none of Linux's extras, even where found"
  ${PRINTDESK_POSIX_ONLY_DEFAULT})

if(WIN32)
  set(PRINTDESK_PLATFORM_FAMILY windows)
  # The programs' manifest is a resource (platform/windows/printdesk.rc).
  enable_language(RC)
else()
  set(PRINTDESK_PLATFORM_FAMILY posix)
endif()

set(PRINTDESK_CHECKED_EXTRAS
  PRINTDESK_HAVE_O_PATH        # open a name without opening the file (with /proc/self/fd)
  PRINTDESK_HAVE_PROC_SELF_FD  # the full name of an open descriptor
  PRINTDESK_HAVE_INOTIFY       # change notices for a folder
  PRINTDESK_HAVE_SIGNALFD      # signals read from a descriptor
  PRINTDESK_HAVE_ST_MTIM       # modification times to the nanosecond
  PRINTDESK_HAVE_SEEK_DATA     # the data and holes of a sparse file
)
foreach(extra ${PRINTDESK_CHECKED_EXTRAS})
  set(${extra} 0)
endforeach()

if(PRINTDESK_PLATFORM_FAMILY STREQUAL "posix" AND NOT PRINTDESK_POSIX_ONLY)
  set(CMAKE_REQUIRED_DEFINITIONS -D_GNU_SOURCE)
  check_symbol_exists(O_PATH "fcntl.h" PRINTDESK_FOUND_O_PATH)
  if(EXISTS /proc/self/fd)
    set(PRINTDESK_FOUND_PROC_SELF_FD ON)
  endif()
  check_include_file_cxx(sys/inotify.h PRINTDESK_FOUND_INOTIFY)
  check_include_file_cxx(sys/signalfd.h PRINTDESK_FOUND_SIGNALFD)
  check_struct_has_member("struct stat" st_mtim "sys/stat.h" PRINTDESK_FOUND_ST_MTIM
    LANGUAGE CXX)
  check_symbol_exists(SEEK_DATA "unistd.h" PRINTDESK_FOUND_SEEK_DATA)
  unset(CMAKE_REQUIRED_DEFINITIONS)
  foreach(extra ${PRINTDESK_CHECKED_EXTRAS})
    string(REPLACE "PRINTDESK_HAVE_" "PRINTDESK_FOUND_" found ${extra})
    if(${found})
      set(${extra} 1)
    endif()
  endforeach()
  # O_PATH is only of use with a way to reopen what it found.
  if(NOT PRINTDESK_HAVE_PROC_SELF_FD)
    set(PRINTDESK_HAVE_O_PATH 0)
  endif()
endif()

set(PRINTDESK_CONFIG_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../platform/config.h.in
  ${PRINTDESK_CONFIG_DIR}/platform/config.h)

set(summary "")
foreach(extra ${PRINTDESK_CHECKED_EXTRAS})
  string(REPLACE "PRINTDESK_HAVE_" "" short ${extra})
  string(APPEND summary " ${short}=${${extra}}")
endforeach()
message(STATUS "printdesk platform: ${PRINTDESK_PLATFORM_FAMILY};${summary}")
