# Runs of the real kestrune-cli rename on a scratch folder: the copies it writes, the names it
# refuses, and a bank built from renamed presets. Called as:
#   cmake -DCLI=... -DWORK=... -P RenameRuns.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/in")

include(${CMAKE_CURRENT_LIST_DIR}/../support/ProgramRuns.cmake)

macro(run_cli)
  run_in_work(30 "${CLI}" ${ARGN})
endmacro()

# A run whose NAME is empty: an argument list would drop it.
macro(run_unnamed file output)
  execute_process(COMMAND "${CLI}" rename "${file}" "" -o "${output}" WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
endmacro()

function(expect_run what want_rc want_out want_err)
  expect_equal("${what}: exit code" "${rc}" "${want_rc}")
  expect_equal("${what}: stdout" "${out}" "${want_out}")
  expect_equal("${what}: stderr" "${err}" "${want_err}")
endfunction()

function(expect_missing path)
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(FATAL_ERROR "${path} was written")
  endif()
endfunction()

# Empty presets to rename, cut from a bank the program builds itself.
run_cli(build in -o empty-bank.syx)
run_cli(extract empty-bank.syx -o presets)
set(empty "${WORK}/presets/000 - .syx")

# Its own name (none) gives the same bytes; new names go in, the suffix added as build adds it.
file(MAKE_DIRECTORY "${WORK}/renamed")
run_unnamed("presets/000 - .syx" same.syx)
expect_run("own name" 0 "Preset \"\" written to ${WORK}/same.syx\n" "")
expect_same_file("${WORK}/same.syx" "${empty}")
run_cli(rename "presets/000 - .syx" "Clean Glass" -o renamed/1)
expect_run("a new name" 0 "Preset \"Clean Glass\" written to ${WORK}/renamed/1.syx\n" "")
run_cli(rename "presets/001 - .syx" "Thirty-one characters long, ok!" -o renamed/2.syx)
expect_equal("31 characters: exit code" "${rc}" "0")
run_unnamed(renamed/1.syx back.syx)
expect_same_file("${WORK}/back.syx" "${empty}")

# Names no preset can carry, a wrong command line: exit 2, nothing written.
set(try "Try 'kestrune-cli rename --help'.\n")
run_cli(rename "${empty}" "Thirty-two characters long, no!!" -o refused.syx)
expect_run("32 characters" 2 ""
  "kestrune-cli: the name has 32 characters; a preset's name holds at most 31\n${try}")
run_cli(rename "${empty}" "Café" -o refused.syx)
expect_run("not ASCII" 2 ""
  "kestrune-cli: character 4 of the name, 'é' (U+00E9), is not printable ASCII; a preset's name takes only the characters from space to ~\n${try}")
run_cli(rename "${empty}" "Clean Glass")
expect_run("no -o" 2 "" "kestrune-cli: rename needs -o OUT\n${try}")
run_cli(rename "${empty}" -o refused.syx)
expect_run("no NAME" 2 "" "kestrune-cli: expected a FILE and a NAME\n${try}")
expect_missing("${WORK}/refused.syx")

# A file that is no single whole preset, a taken name without --force: exit 1, nothing written.
# A bank is larger than any preset, and refused by its size unread.
run_cli(rename empty-bank.syx "Bank" -o refused.syx)
expect_run("a bank" 1 ""
  "kestrune-cli: ${WORK}/empty-bank.syx is not one whole preset: it holds 830336 bytes, more than any single preset (16382 bytes at most); only a single preset can be renamed\n")
run_cli(rename "presets/000 - .syx" "Two" -o two.syx)
execute_process(COMMAND sh -c "cat two.syx two.syx > two-presets.syx" WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE rc)
expect_equal("two presets in one file" "${rc}" "0")
run_cli(rename two-presets.syx "Two" -o refused.syx)
expect_run("two presets" 1 ""
  "kestrune-cli: ${WORK}/two-presets.syx is not one whole preset; only a single preset can be renamed\n")
if(EXISTS "${REALDATA}/other/FreakIR.syx")
  file(REAL_PATH "${REALDATA}/other/FreakIR.syx" cab) # as the program names it, ".." read
  run_cli(rename "${cab}" "Cab" -o refused.syx)
  expect_run("a cab" 1 ""
    "kestrune-cli: ${cab} is not a preset: it is a cab (IR) dump, \"freakkitchen\" (the current cab slot)\n")
else()
  message(STATUS "SKIP part: real device dumps not found at ${REALDATA}")
endif()
run_cli(rename missing.syx "Gone" -o refused.syx)
expect_equal("a missing file: exit code" "${rc}" "1")
expect_missing("${WORK}/refused.syx")
run_cli(rename "${empty}" "Other" -o same.syx)
expect_run("a taken name" 1 "" "kestrune-cli: ${WORK}/same.syx already exists; add --force to replace it\n")
expect_same_file("${WORK}/same.syx" "${empty}")
run_cli(rename "${empty}" "Other" -o same.syx --force)
expect_equal("--force: exit code" "${rc}" "0")
run_cli(rename "${empty}" "Other" -o renamed --force)
expect_run("a folder" 1 "" "kestrune-cli: could not write ${WORK}/renamed: it is a folder\n")
run_cli(rename "${empty}" "Other" -o /dev/full --force)
expect_run("a full disk" 1 "" "kestrune-cli: could not write /dev/full: No space left on device\n")

# A preset changed after the unit wrote it (a value of block 5, its check byte made right) passes
# every message check; only its footer tells. Renaming it, to its own name or another, is
# refused naming the file, and nothing is written that would pass it as sound.
file(COPY_FILE "${empty}" "${WORK}/damaged.syx")
execute_process(
  COMMAND sh -c "printf '\\001' | dd of=damaged.syx bs=1 seek=1030 conv=notrunc status=none && printf '\\077' | dd of=damaged.syx bs=1 seek=1222 conv=notrunc status=none"
  WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc)
expect_equal("damaging a copy" "${rc}" "0")
run_cli(info damaged.syx)
expect_match("info of the damaged copy" "${out}" "check bytes right in all 34 messages\n$")
set(damaged "kestrune-cli: ${WORK}/damaged.syx is damaged: its footer does not match the values of its data blocks, so a value was changed after the unit wrote it; it was not renamed\n")
run_unnamed(damaged.syx refused.syx)
expect_run("a damaged preset, its own name" 1 "" "${damaged}")
run_cli(rename damaged.syx "Repaired" -o refused.syx)
expect_run("a damaged preset, a new name" 1 "" "${damaged}")
expect_missing("${WORK}/refused.syx")

# A file larger than any preset is refused by its size, unread: a sparse 3 GiB file, which read
# whole would take 3 GB of memory.
file(COPY_FILE "${empty}" "${WORK}/huge.syx")
execute_process(COMMAND truncate -s 3G huge.syx WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc)
if(rc EQUAL 0)
  run_cli(rename huge.syx "Huge" -o refused.syx)
  expect_run("a file larger than any preset" 1 ""
    "kestrune-cli: ${WORK}/huge.syx is not one whole preset: it holds 3221225472 bytes, more than any single preset (16382 bytes at most); only a single preset can be renamed\n")
  expect_missing("${WORK}/refused.syx")
  run_cli(info --csv huge.syx)
  # (the output is read as text here: its CRLF may come as LF)
  expect_equal("info --csv of a file larger than any dump: exit code" "${rc}" "1")
  expect_match("info --csv of a file larger than any dump: stdout" "${out}"
    "^file,position,slot,model,name\r?\n$")
  expect_equal("info --csv of a file larger than any dump: stderr" "${err}"
    "kestrune-cli: huge.syx: it holds 3221225472 bytes, more than the largest dump any unit takes (9946368 bytes)\n")
  file(REMOVE "${WORK}/huge.syx")
else()
  message(STATUS "SKIP part: this file system cannot hold a sparse 3 GiB file")
endif()

# A bank built from the renamed presets is sound and carries their names out again.
run_cli(build renamed -o named-bank.syx)
expect_equal("build: exit code" "${rc}" "0")
run_cli(info named-bank.syx)
expect_equal("info: exit code" "${rc}" "0")
expect_match("info of the bank" "${out}"
  "^named-bank.syx: bank, model 03 \\(Axe-Fx II\\), 830336 bytes, 128 presets, check bytes right in all 4352 messages\n  000: A000 00 00 \"Clean Glass\"\n  001: A001 00 01 \"Thirty-one characters long, ok!\"\n  002: A002 00 02 \"\"\n")
run_cli(extract named-bank.syx -o out)
expect_equal("extract: exit code" "${rc}" "0")
foreach(name "000 - Clean Glass.syx" "001 - Thirty-one characters long, ok!.syx" "002 - .syx")
  if(NOT EXISTS "${WORK}/out/${name}")
    message(FATAL_ERROR "extracting the bank gave no ${name}")
  endif()
endforeach()
expect_same_file("${WORK}/out/000 - Clean Glass.syx" "${WORK}/renamed/1.syx")
