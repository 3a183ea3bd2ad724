# The packages of a build, made by CPack from the install rules (`make
# package`, or `cpack` in a configured tree):
# - on Linux a Debian package, printdesk_VERSION_ARCH.deb: the three
#   programs, stripped, in /usr/bin, the sample texts, the manual pages
#   (gzipped), README, the licence as Debian's copyright file and a
#   changelog; its dependencies are read from what the programs link
#   (dpkg-shlibdeps, from Debian's dpkg-dev), so they follow whatever
#   libraries the build found;
# - in a Windows build a ZIP archive, printdesk-VERSION-win64.zip: the three
#   .exe programs, the sample texts, README and the licence.
# cmake/debian_staging.cmake turns the installed tree into Debian's layout
# before the package is made.

set(CPACK_PACKAGE_NAME printdesk)
set(CPACK_PACKAGE_VENDOR "the printdesk authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "shared office printer simulated from a text console")
set(CPACK_PACKAGE_DESCRIPTION [[
printdesk simulates one shared office printer run from a text console. An
administrator keeps the list of users who may print and refills paper and
ink; users ask for a text file to be printed under their name, and each job
is copied into a new output file, 30 characters a line and 10 lines a sheet,
each page stamped with the local time.

The package holds three programs: printdesk, which also keeps a status file
for a display; printdesk_basic, the same console without it; and
printdesk_screen, that display as a terminal panel or a live web page.]])
set(CPACK_PACKAGE_CONTACT "the printdesk authors <printdesk@example.org>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_STRIP_FILES ON)
# Read by the staging script, at packaging time.
set(CPACK_PRINTDESK_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PRINTDESK_DOCDIR ${CMAKE_INSTALL_DOCDIR})
set(CPACK_PRINTDESK_MANDIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_PRINTDESK_BINDIR ${CMAKE_INSTALL_BINDIR})
set(CPACK_PRINTDESK_STRIP ${CMAKE_STRIP})

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "printdesk-${PROJECT_VERSION}-win64")
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
  set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_staging.cmake)
endif()

# make package_source: the sources, without build folders or Git's.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "printdesk-${PROJECT_VERSION}")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "/build[^/]*/")

include(CPack)
