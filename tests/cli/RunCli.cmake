# Runs the real kestrune-cli once and compares its exit code, stdout and stderr with what is
# expected. Called as: cmake -DCLI=... -DWORK=... -DREALDATA=... -DVERSION=... -DARGS=...
#   -DEXPECT_RC=... [-DEXPECT_STDOUT=file] [-DEXPECT_STDERR=file] [-DNEEDS_REALDATA=ON]
#   [-DMAKE_FIFO=ON] -P RunCli.cmake
# ARGS separates the arguments with '|'. In ARGS and in the expected files, @REALDATA@ and @WORK@
# stand for the real-data folder and a fresh scratch folder, @VERSION@ for the project version.
# A missing expected file means the stream must be empty.
cmake_minimum_required(VERSION 3.25)

if(NEEDS_REALDATA AND NOT IS_DIRECTORY "${REALDATA}")
  message("SKIP: real device dumps not found at ${REALDATA}")
  return()
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
if(MAKE_FIFO)
  execute_process(COMMAND mkfifo "${WORK}/fifo.syx" RESULT_VARIABLE fifo_rc)
  if(NOT fifo_rc EQUAL 0)
    message(FATAL_ERROR "cannot make a FIFO in ${WORK}")
  endif()
endif()

function(expand text out_var)
  string(REPLACE "@REALDATA@" "${REALDATA}" text "${text}")
  string(REPLACE "@WORK@" "${WORK}" text "${text}")
  string(REPLACE "@VERSION@" "${VERSION}" text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

function(expected_text file out_var)
  if(file)
    file(READ "${file}" text)
    expand("${text}" text)
  else()
    set(text "")
  endif()
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

expand("${ARGS}" args)
string(REPLACE "|" ";" args "${args}")

# A run that hangs (say, on a FIFO) fails instead of blocking the suite.
execute_process(COMMAND "${CLI}" ${args}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)

expected_text("${EXPECT_STDOUT}" want_out)
expected_text("${EXPECT_STDERR}" want_err)
set(failed OFF)
if(NOT "${rc}" STREQUAL "${EXPECT_RC}")
  message("exit code: got '${rc}', expected ${EXPECT_RC}")
  set(failed ON)
endif()
if(NOT out STREQUAL want_out)
  message("stdout differs.\n--- got:\n${out}--- expected:\n${want_out}---")
  set(failed ON)
endif()
if(NOT err STREQUAL want_err)
  message("stderr differs.\n--- got:\n${err}--- expected:\n${want_err}---")
  set(failed ON)
endif()
file(REMOVE_RECURSE "${WORK}")
if(failed)
  message(FATAL_ERROR "kestrune-cli ${args}: output not as expected")
endif()
