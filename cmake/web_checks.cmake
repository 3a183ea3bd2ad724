# Whether printdesk_screen gets its web page (--web), which needs the HTTP
# library cpp-httplib: Debian's libcpp-httplib-dev, found by pkg-config
# (a header and a compiled library), or a copy of the single header
# httplib.h alone. PRINTDESK_WEB is AUTO (on where the library is found and
# the platform is not Windows, where the build has no web page), ON (the
# configure fails without the library) or OFF. Sets the target
# printdesk_httplib when it is on.
set(PRINTDESK_WEB AUTO CACHE STRING "printdesk_screen --web: AUTO, ON or OFF")
set_property(CACHE PRINTDESK_WEB PROPERTY STRINGS AUTO ON OFF)

set(PRINTDESK_WEB_ON OFF)
if(NOT PRINTDESK_WEB STREQUAL "OFF" AND NOT WIN32)
  find_package(PkgConfig QUIET)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(PRINTDESK_CPP_HTTPLIB QUIET IMPORTED_TARGET cpp-httplib)
  endif()
  if(PRINTDESK_CPP_HTTPLIB_FOUND)
    add_library(printdesk_httplib INTERFACE)
    target_link_libraries(printdesk_httplib INTERFACE PkgConfig::PRINTDESK_CPP_HTTPLIB
      Threads::Threads)
    set(PRINTDESK_WEB_ON ON)
  else()
    find_path(PRINTDESK_HTTPLIB_INCLUDE httplib.h)
    if(PRINTDESK_HTTPLIB_INCLUDE)
      add_library(printdesk_httplib INTERFACE)
      target_include_directories(printdesk_httplib SYSTEM INTERFACE ${PRINTDESK_HTTPLIB_INCLUDE})
      target_link_libraries(printdesk_httplib INTERFACE Threads::Threads)
      set(PRINTDESK_WEB_ON ON)
    endif()
  endif()
endif()

if(PRINTDESK_WEB STREQUAL "ON" AND NOT PRINTDESK_WEB_ON)
  message(FATAL_ERROR "PRINTDESK_WEB=ON needs cpp-httplib, which was not found (and "
    "Windows builds have no web page). On Debian or Ubuntu install the package "
    "libcpp-httplib-dev (sudo apt-get install libcpp-httplib-dev), or configure "
    "with -DPRINTDESK_WEB=AUTO or OFF.")
endif()
if(PRINTDESK_WEB_ON)
  message(STATUS "printdesk_screen --web: on (cpp-httplib ${PRINTDESK_CPP_HTTPLIB_VERSION})")
else()
  message(STATUS "printdesk_screen --web: not in this build")
endif()
