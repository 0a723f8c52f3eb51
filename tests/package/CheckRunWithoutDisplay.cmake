# `make run` where there is no display: the demo folder is made, built into a bank, shown and cut
# up again, the run ends with 0 and a line on starting the app, and the demo folder is gone.
# Called as: cmake -DRUN=scripts/run.sh -DBUILD_DIR=... -P CheckRunWithoutDisplay.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
          bash "${RUN}" "${BUILD_DIR}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "run.sh exited with ${rc}:\n${out}\n${err}")
endif()

set(expected
  "presets/Clean/Glass Clean.syx\n"
  "presets/Lead/Solo Boost.syx\n"
  "The folder and its subfolders contain 6 presets\n"
  "bank, model 03 (Axe-Fx II), 830336 bytes, 128 presets, check bytes right in all 4352 messages\n"
  "  000: A000 00 00 \"Glass Clean\"\n"
  "  005: A005 00 05 \"Solo Boost\"\n"
  "Successfully wrote 128 presets to $DEMO/extracted\n"
  "000 - Glass Clean.syx\n"
  "005 - Solo Boost.syx\n"
  "\nTo start the desktop app on a display: ")
foreach(line IN LISTS expected)
  string(FIND "${out}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing from the output: '${line}'\n${out}")
  endif()
endforeach()
if(NOT err STREQUAL "")
  message(FATAL_ERROR "unexpected standard error:\n${err}")
endif()

string(REGEX MATCH "\\$DEMO=([^ ]+) " found "${out}")
if(NOT found OR EXISTS "${CMAKE_MATCH_1}")
  message(FATAL_ERROR "the demo folder '${CMAKE_MATCH_1}' is not named or was left behind")
endif()
