# What the scripts that run a real program share: a run in WORK, and the checks made of it.
# Included by the CTest scripts of tests/cli.

# Runs the command in WORK, stopping it after `timeout` seconds; sets rc, out and err in the
# caller.
function(run_in_work timeout)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE run_rc OUTPUT_VARIABLE run_out ERROR_VARIABLE run_err TIMEOUT ${timeout})
  set(rc "${run_rc}" PARENT_SCOPE)
  set(out "${run_out}" PARENT_SCOPE)
  set(err "${run_err}" PARENT_SCOPE)
endfunction()

function(expect_equal what got want)
  if(NOT "${got}" STREQUAL "${want}")
    message(FATAL_ERROR "${what}: got\n[${got}]\nexpected\n[${want}]")
  endif()
endfunction()

function(expect_match what got pattern)
  if(NOT "${got}" MATCHES "${pattern}")
    message(FATAL_ERROR "${what}: got\n[${got}]\nwhich does not match\n[${pattern}]")
  endif()
endfunction()

function(expect_same_file got want)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${got}" "${want}" RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "${got} is not byte for byte ${want}")
  endif()
endfunction()
