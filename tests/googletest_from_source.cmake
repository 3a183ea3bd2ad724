# GoogleTest built from its sources with the project's own compiler, for a
# cross build (64-bit Windows with MinGW-w64), where no GoogleTest for the
# target is installed. Debian's package googletest puts the sources in
# /usr/src/googletest (dpkg -L googletest); PRINTDESK_GTEST_SOURCE_DIR
# names another folder.
set(PRINTDESK_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
  "GoogleTest's sources, built here for a cross build")
if(NOT EXISTS "${PRINTDESK_GTEST_SOURCE_DIR}/googletest/CMakeLists.txt")
  message(FATAL_ERROR "The tests of a cross build need GoogleTest's sources, not found in "
    "${PRINTDESK_GTEST_SOURCE_DIR}. On Debian or Ubuntu install the package googletest "
    "(sudo apt-get install googletest), or name the folder with "
    "-DPRINTDESK_GTEST_SOURCE_DIR=..., or configure with -DBUILD_TESTING=OFF.")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(${PRINTDESK_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# GoogleTest's own build names them GTest::gtest and GTest::gtest_main too.
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
# The test programs run under the emulator (Wine): their tests are listed
# when CTest runs, so building them needs no emulator.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
