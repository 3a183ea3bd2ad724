# Keeps the machine behind the platform seam (cmake -P, with -DSOURCE=...):
# outside platform/, no file of the programs names a Linux extra or
# includes a header for files, signals, terminals, polling or time, and no
# test helper outside its own support files does.
if(NOT DEFINED SOURCE)
  message(FATAL_ERROR "seam_check.cmake needs -DSOURCE=<the source tree>")
endif()

set(linux_names "O_PATH|/proc/|inotify|signalfd|st_mtim[^e]|SEEK_DATA|SEEK_HOLE")
set(system_headers "#include <(fcntl|termios|poll|signal|unistd|langinfo|pthread)\\.h>|#include <sys/")
set(failures "")
foreach(folder admin basic cli console messages printdesk printing state screen text)
  file(GLOB_RECURSE sources "${SOURCE}/${folder}/*.cpp" "${SOURCE}/${folder}/*.h")
  foreach(source ${sources})
    file(STRINGS "${source}" lines)
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "${linux_names}" OR line MATCHES "${system_headers}")
        file(RELATIVE_PATH shown "${SOURCE}" "${source}")
        string(APPEND failures "\n  ${shown}:${number}: ${line}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "the machine is reached outside platform/:${failures}")
endif()
