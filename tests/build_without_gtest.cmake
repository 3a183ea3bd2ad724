# The build on a machine without GoogleTest, in a fresh tree of its own with
# GoogleTest hidden from CMake (cmake -P, with SOURCE, TREE, CXX, WERROR and
# optionally JOBS; make test-build runs both modes):
#   MODE=programs  the default configure builds the three programs and no test,
#                  and installing them needs no new build (install_check.cmake);
#   MODE=tests     asking for the tests fails and names the package to install.
foreach(needed MODE SOURCE TREE CXX WERROR)
  if(NOT DEFINED ${needed})
    message(FATAL_ERROR "build_without_gtest.cmake needs -D${needed}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${TREE}")
set(configure "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${TREE}"
  -DCMAKE_CXX_COMPILER=${CXX} -DPRINTDESK_WERROR=${WERROR}
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON)

if(MODE STREQUAL "programs")
  # Without the web page too, as a Windows build is: --web then
  # says that this build has none.
  execute_process(COMMAND ${configure} -DPRINTDESK_WEB=OFF RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring without GoogleTest failed")
  endif()
  if(EXISTS "${TREE}/tests")
    message(FATAL_ERROR "the default configure took in the tests")
  endif()
  if(NOT DEFINED JOBS)
    cmake_host_system_information(RESULT JOBS QUERY NUMBER_OF_LOGICAL_CORES)
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${TREE}" -j ${JOBS}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "building without GoogleTest failed")
  endif()
  foreach(program printdesk printdesk_basic printdesk_screen)
    if(NOT EXISTS "${TREE}/${program}")
      message(FATAL_ERROR "${program} was not built")
    endif()
  endforeach()
  execute_process(COMMAND "${TREE}/printdesk_screen" --web 0 "${TREE}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 10)
  if(NOT status EQUAL 1 OR NOT out STREQUAL "" OR NOT err MATCHES
     "^printdesk_screen: --web is not available in this build")
    message(FATAL_ERROR "--web in a build without it: status ${status}, out '${out}', err '${err}'")
  endif()
  include(${CMAKE_CURRENT_LIST_DIR}/install_check.cmake)
elseif(MODE STREQUAL "tests")
  execute_process(COMMAND ${configure} -DBUILD_TESTING=ON
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(status EQUAL 0)
    message(FATAL_ERROR "the tests were configured without GoogleTest")
  endif()
  if(NOT "${out}${err}" MATCHES "install the package libgtest-dev")
    message(FATAL_ERROR "the failure does not name libgtest-dev:\n${out}${err}")
  endif()
else()
  message(FATAL_ERROR "MODE is programs or tests, not '${MODE}'")
endif()
file(REMOVE_RECURSE "${TREE}")
