# What a newcomer's make install does with a tree already built (included by
# build_without_gtest.cmake, with SOURCE and TREE): a new install prefix
# compiles nothing again, the installed programs name the samples installed
# beside them, and the programs of the build folder name the source tree's.
set(prefix "${TREE}-installed")
file(REMOVE_RECURSE "${prefix}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${TREE}"
  "-DCMAKE_INSTALL_PREFIX=${prefix}" OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring with a new install prefix failed")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${TREE}"
  OUTPUT_VARIABLE built RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR built MATCHES "Building CXX")
  message(FATAL_ERROR "a new install prefix compiled the programs again:\n${built}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${TREE}" OUTPUT_QUIET
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make install into ${prefix} failed")
endif()
foreach(program printdesk printdesk_basic)
  foreach(run "${prefix}/bin/${program}" "${TREE}/${program}")
    if(run MATCHES "^${prefix}")
      set(samples "${prefix}/share/printdesk/samples")
    else()
      set(samples "${SOURCE}/samples")
    endif()
    execute_process(COMMAND "${run}" -h OUTPUT_VARIABLE help RESULT_VARIABLE status)
    string(FIND "${help}" "\n  ${samples}\n" at)
    if(NOT status EQUAL 0 OR at EQUAL -1)
      message(FATAL_ERROR "${run} -h does not name ${samples}:\n${help}")
    endif()
  endforeach()
endforeach()
if(NOT EXISTS "${prefix}/share/printdesk/samples/letter.txt")
  message(FATAL_ERROR "the samples were not installed")
endif()
file(REMOVE_RECURSE "${prefix}")
