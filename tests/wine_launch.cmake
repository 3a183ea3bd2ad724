# How the tests start a Windows program under Wine. Wine run without its
# preloader (as some distributions install it) maps the shared user data
# page where the address space randomisation may already have put
# something: about one start in a few thousand then ends at once, status 1
# and no output ("failed to map the shared user data"). So where setarch
# can turn the randomisation off, the programs are started through it,
# which keeps that place free as the preloader would have.

# Sets out to the command that runs a Windows program through wine: a list
# of words, the program and its arguments to follow.
function(printdesk_wine_command out wine)
  find_program(PRINTDESK_SETARCH setarch)
  set(command ${wine})
  if(PRINTDESK_SETARCH)
    execute_process(COMMAND ${PRINTDESK_SETARCH} -R true RESULT_VARIABLE refused
      OUTPUT_QUIET ERROR_QUIET)
    if(refused EQUAL 0)
      set(command ${PRINTDESK_SETARCH} -R ${wine})
    endif()
  endif()
  set(${out} ${command} PARENT_SCOPE)
endfunction()

# The same as one program, for a launcher that must be one: a script in
# the build tree, its name in out.
function(printdesk_wine_launcher out wine)
  printdesk_wine_command(command ${wine})
  set(script ${CMAKE_CURRENT_BINARY_DIR}/wine_launch.sh)
  set(words "")
  foreach(word IN LISTS command)
    string(APPEND words " '${word}'")
  endforeach()
  file(WRITE ${script}.new "#!/bin/sh\nexec${words} \"$@\"\n")
  file(COPY_FILE ${script}.new ${script} ONLY_IF_DIFFERENT)
  file(REMOVE ${script}.new)
  file(CHMOD ${script} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(${out} ${script} PARENT_SCOPE)
endfunction()
