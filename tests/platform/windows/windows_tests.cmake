# What the Windows unit tests need beside them (included from
# tests/CMakeLists.txt in a Windows build).

# Under Wine every file call is a round trip to the wineserver, which all
# the test programs share: the print storms run at 300 requests there (as in
# make test; make test-tsan runs 2000), and Wine's
# own messages are silenced. Wine starts each test program as
# wine_launch.cmake says.
if(CMAKE_CROSSCOMPILING_EMULATOR)
  include(${CMAKE_CURRENT_SOURCE_DIR}/wine_launch.cmake)
  printdesk_wine_command(printdesk_wine "${CMAKE_CROSSCOMPILING_EMULATOR}")
  set_target_properties(printdesk_unit_tests PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;PRINTDESK_STRESS_REQUESTS=300;WINEDEBUG=-all;${printdesk_wine}")
endif()

# Detached threads started by the thousand, as the job threads are.
target_sources(printdesk_unit_tests PRIVATE platform/windows/threads_windows_test.cpp)

# The tests' helper process (the folder claim's, the arguments'), next to
# the tests. It runs without the programs' manifest, as on a Windows that
# reads none: its ANSI code page is then no UTF-8.
add_executable(printdesk_windows_test_helper platform/windows/windows_test_helper.cpp)
printdesk_test_options(printdesk_windows_test_helper)
target_link_libraries(printdesk_windows_test_helper PRIVATE printdesk_platform)
set_target_properties(printdesk_windows_test_helper PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:printdesk_unit_tests>
  PRINTDESK_NO_MANIFEST ON)
add_dependencies(printdesk_unit_tests printdesk_windows_test_helper)

# The programs at a console (platform/windows/console_session_windows_test.cpp):
# the build's, beside the tests, reached from the tests' own folder.
target_sources(printdesk_unit_tests PRIVATE platform/windows/console_session_windows_test.cpp)
file(RELATIVE_PATH programs_from_tests ${CMAKE_CURRENT_BINARY_DIR} ${PROJECT_BINARY_DIR})
if(programs_from_tests STREQUAL "")
  set(programs_from_tests .)
endif()
target_compile_definitions(printdesk_unit_tests PRIVATE
  PRINTDESK_PROGRAMS_FROM_TESTS="${programs_from_tests}")
add_dependencies(printdesk_unit_tests printdesk_scaled printdesk_screen)

# The reader the end-to-end tests hold the status file with (they run this
# build's programs from a Linux build), beside the programs.
add_executable(printdesk_file_holder platform/windows/file_holder.cpp)
printdesk_test_options(printdesk_file_holder)
set_target_properties(printdesk_file_holder PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})

# A real console needs a terminal, on which alone Wine gives a program one:
# the console's tests once more, in a pseudo-terminal that script(1) makes
# (its exit status is the test's), the sessions at each code page in a run
# of their own. A test fails there if no console came.
find_program(PRINTDESK_SCRIPT script)
if(PRINTDESK_SCRIPT AND CMAKE_CROSSCOMPILING_EMULATOR)
  list(JOIN printdesk_wine " " emulator)
  set(in_a_terminal
    "ConsoleInATerminal.*" Console
    "CodePages/ConsoleSessionTest.*/cp437_*" SessionAtCodePage437
    "CodePages/ConsoleSessionTest.*/cp949_*" SessionAtCodePage949
    "CodePages/ConsoleSessionTest.*/cp65001_*" SessionAtCodePage65001
    "ConsoleCtrlCTest.*" CtrlC)
  while(in_a_terminal)
    list(POP_FRONT in_a_terminal filter name)
    add_test(NAME WindowsConsole.${name}InATerminal
      COMMAND ${PRINTDESK_SCRIPT} -qec
        "${emulator} $<TARGET_FILE:printdesk_unit_tests> --gtest_filter=${filter}"
        /dev/null)
    set_tests_properties(WindowsConsole.${name}InATerminal PROPERTIES
      TIMEOUT ${PRINTDESK_TEST_TIMEOUT} ENVIRONMENT PRINTDESK_TEST_CONSOLE=1 LABELS "unit;windows")
  endwhile()
endif()

# The panel's text, and its side of the platform seam on Windows.
add_executable(printdesk_screen_unit_tests screen/panel_test.cpp screen/panel_details_test.cpp
  screen/details_read_test.cpp screen/columns_test.cpp platform/windows/panel_windows_test.cpp)
printdesk_test_code(printdesk_screen_unit_tests)
target_include_directories(printdesk_screen_unit_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(printdesk_screen_unit_tests PRIVATE printdesk_screen_parts
  GTest::gtest_main)
add_dependencies(printdesk_screen_unit_tests printdesk_windows_test_helper)
if(CMAKE_CROSSCOMPILING_EMULATOR)
  set_target_properties(printdesk_screen_unit_tests PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;WINEDEBUG=-all;${printdesk_wine}")
endif()
gtest_discover_tests(printdesk_screen_unit_tests DISCOVERY_TIMEOUT 60
  PROPERTIES TIMEOUT ${PRINTDESK_TEST_TIMEOUT})
printdesk_test_labels(printdesk_screen_unit_tests unit panel)
