# The manual pages (PAGES, the built pages separated by commas) render as man-db renders
# them for lintian: no warning from man or groff, every section a manual
# page is read for, and nothing left of the configure's placeholders.
string(REPLACE "," ";" pages "${PAGES}")
foreach(page IN LISTS pages)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=80
      "${MAN}" --warnings -E UTF-8 -l -Tutf8 "${page}"
    OUTPUT_VARIABLE text ERROR_VARIABLE warnings RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "man -l ${page} (status ${status}):\n${warnings}")
  endif()
  # The text without its bold and underlining (each a character, a
  # backspace and the character again, or an underscore).
  string(ASCII 8 backspace)
  string(REGEX REPLACE ".${backspace}" "" text "${text}")
  foreach(section NAME SYNOPSIS DESCRIPTION FILES "EXIT STATUS" ENVIRONMENT EXAMPLES
                  "SEE ALSO")
    if(NOT text MATCHES "\n${section}\n")
      message(FATAL_ERROR "${page} has no section ${section}")
    endif()
  endforeach()
  if(text MATCHES "@[A-Z_]+@")
    message(FATAL_ERROR "${page} keeps ${CMAKE_MATCH_0}")
  endif()
endforeach()
