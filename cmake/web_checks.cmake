# Whether printdesk_screen gets its web page (--web), which needs the POSIX
# sockets and nothing else: its HTTP server is the program's own. The
# server's wait is epoll where the configure finds it (with eventfd for
# its wake), poll() otherwise; with PRINTDESK_POSIX_ONLY always poll().
# PRINTDESK_WEB is AUTO (on where the sockets are found and the platform is
# not Windows, where the build has no web page), ON (the configure fails
# without them) or OFF. Sets PRINTDESK_WEB_ON and PRINTDESK_HAVE_EPOLL.
set(PRINTDESK_WEB AUTO CACHE STRING "printdesk_screen --web: AUTO, ON or OFF")
set_property(CACHE PRINTDESK_WEB PROPERTY STRINGS AUTO ON OFF)

set(PRINTDESK_WEB_ON OFF)
set(PRINTDESK_HAVE_EPOLL 0)
if(NOT PRINTDESK_WEB STREQUAL "OFF" AND PRINTDESK_PLATFORM_FAMILY STREQUAL "posix")
  check_include_file_cxx(sys/socket.h PRINTDESK_FOUND_SOCKETS)
  check_include_file_cxx(netdb.h PRINTDESK_FOUND_NETDB)
  check_include_file_cxx(poll.h PRINTDESK_FOUND_POLL)
  if(PRINTDESK_FOUND_SOCKETS AND PRINTDESK_FOUND_NETDB AND PRINTDESK_FOUND_POLL)
    set(PRINTDESK_WEB_ON ON)
  endif()
  if(PRINTDESK_WEB_ON AND NOT PRINTDESK_POSIX_ONLY)
    check_symbol_exists(epoll_create1 "sys/epoll.h" PRINTDESK_FOUND_EPOLL)
    check_symbol_exists(eventfd "sys/eventfd.h" PRINTDESK_FOUND_EVENTFD)
    if(PRINTDESK_FOUND_EPOLL AND PRINTDESK_FOUND_EVENTFD)
      set(PRINTDESK_HAVE_EPOLL 1)
    endif()
  endif()
endif()

if(PRINTDESK_WEB STREQUAL "ON" AND NOT PRINTDESK_WEB_ON)
  message(FATAL_ERROR "PRINTDESK_WEB=ON needs the POSIX sockets (sys/socket.h, netdb.h, "
    "poll.h), which were not found (and Windows builds have no web page). Configure with "
    "-DPRINTDESK_WEB=AUTO or OFF.")
endif()
if(PRINTDESK_WEB_ON)
  if(PRINTDESK_HAVE_EPOLL)
    message(STATUS "printdesk_screen --web: on (its connections waited for with epoll)")
  else()
    message(STATUS "printdesk_screen --web: on (its connections waited for with poll)")
  endif()
else()
  message(STATUS "printdesk_screen --web: not in this build")
endif()
