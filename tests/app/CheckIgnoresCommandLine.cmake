# The desktop app acts on nothing on its command line, Qt's own switches included: started with
# a file name, a switch and a Qt platform that does not exist, it still comes up and waits for
# drops (it is stopped by the timeout), and the file is left alone.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(WRITE "${WORK_DIR}/given.syx" "not a dump")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen
          "${KESTRUNE}" -platform no-such-platform --help "${WORK_DIR}/given.syx"
  WORKING_DIRECTORY "${WORK_DIR}"
  TIMEOUT 3
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result MATCHES "timeout")
  message(FATAL_ERROR "kestrune ended by itself (${result}):\n${output}\n${errors}")
endif()
file(GLOB left RELATIVE "${WORK_DIR}" "${WORK_DIR}/*")
file(READ "${WORK_DIR}/given.syx" content)
if(NOT left STREQUAL "given.syx" OR NOT content STREQUAL "not a dump")
  message(FATAL_ERROR "kestrune touched its folder: ${left}")
endif()
