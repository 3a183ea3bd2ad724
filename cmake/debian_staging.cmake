# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the installed tree before it
# makes a package: for the Debian package, turns that tree into Debian's
# layout. The licence becomes usr/share/doc/printdesk/copyright, in Debian's
# machine-readable format (the MIT licence is called Expat there); the
# changelog Debian asks of every package is written beside it; the manual
# pages and the changelog are gzipped with no name or time in their headers,
# so the package's bytes depend on its contents only. Other generators (the
# Windows archive) are left as they are.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/${CPACK_PRINTDESK_DOCDIR}")
find_program(PRINTDESK_GZIP gzip REQUIRED)

function(gzip_in_place file)
  execute_process(COMMAND "${PRINTDESK_GZIP}" -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endfunction()

# The licence: its text after the copyright line, each line indented by one
# blank and an empty line written as " .".
file(STRINGS "${CPACK_PRINTDESK_SOURCE_DIR}/LICENSE" licence_lines)
set(holders "")
set(body "")
foreach(line IN LISTS licence_lines)
  if(holders STREQUAL "")
    if(line MATCHES "^Copyright \\(c\\) (.+)$")
      set(holders "${CMAKE_MATCH_1}")
    endif()
  elseif(line STREQUAL "")
    string(APPEND body " .\n")
  else()
    string(APPEND body " ${line}\n")
  endif()
endforeach()
if(holders STREQUAL "")
  message(FATAL_ERROR "LICENSE has no line 'Copyright (c) ...'")
endif()
string(REGEX REPLACE "^ \\.\n" "" body "${body}")
file(REMOVE "${doc}/LICENSE")
file(WRITE "${doc}/copyright"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: ${CPACK_PACKAGE_NAME}\n"
  "Upstream-Contact: ${CPACK_PACKAGE_CONTACT}\n"
  "\n"
  "Files: *\n"
  "Copyright: ${holders}\n"
  "License: Expat\n"
  "${body}")

# The package is its own upstream (a native package): one entry for this
# version, dated SOURCE_DATE_EPOCH where that is set.
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE "${doc}/changelog"
  "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}) unstable; urgency=medium\n"
  "\n"
  "  * printdesk ${CPACK_PACKAGE_VERSION}, as README.md describes it.\n"
  "\n"
  " -- ${CPACK_PACKAGE_CONTACT}  ${date}\n")
gzip_in_place("${doc}/changelog")

# Stripped as Debian strips programs: no symbols, and no note of the
# compiler's version either.
file(GLOB programs "${root}/${CPACK_PRINTDESK_BINDIR}/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_PRINTDESK_STRIP}" --remove-section=.comment
    --remove-section=.note "${program}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${CPACK_PRINTDESK_STRIP} ${program} failed")
  endif()
endforeach()

# What lintian would note, and why it stays.
file(WRITE "${root}/share/lintian/overrides/${CPACK_PACKAGE_NAME}"
  "# The console's own spellings, kept on purpose: its menu's \"Exit\n"
  "# Programm\", and the names of the three users it starts with.\n"
  "${CPACK_PACKAGE_NAME}: spelling-error-in-binary Programm Program [usr/bin/*]\n"
  "${CPACK_PACKAGE_NAME}: spelling-error-in-binary userA users [usr/bin/*]\n"
  "# Texts to print, which --help names; not documentation.\n"
  "${CPACK_PACKAGE_NAME}: package-contains-documentation-outside-usr-share-doc "
  "[usr/share/printdesk/samples/*]\n")

file(GLOB pages "${root}/${CPACK_PRINTDESK_MANDIR}/man1/*.1")
foreach(page IN LISTS pages)
  gzip_in_place("${page}")
endforeach()
