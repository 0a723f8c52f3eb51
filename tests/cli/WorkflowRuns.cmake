# Runs of the real kestrune-cli through its workflows on a scratch folder: exit codes, what it
# prints and the files it writes. Called as:
#   cmake -DCLI=... -DWORK=... -DREALDATA=... -DSCENARIO=name -P WorkflowRuns.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

include(${CMAKE_CURRENT_LIST_DIR}/../support/ProgramRuns.cmake)

# Runs the program in WORK; sets rc, out and err in the caller.
macro(run_cli)
  run_in_work(30 "${CLI}" ${ARGN})
endmacro()

function(expect_file_size path want)
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "${path} was not written")
  endif()
  file(SIZE "${path}" size)
  expect_equal("size of ${path}" "${size}" "${want}")
endfunction()

function(expect_file_count folder want)
  file(GLOB names LIST_DIRECTORIES true "${folder}/*")
  list(LENGTH names count)
  expect_equal("entries in ${folder}" "${count}" "${want}")
endfunction()

function(expect_missing path)
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(FATAL_ERROR "${path} was written")
  endif()
endfunction()

# Nothing but the names given is in the folder: no hidden temporary file was left.
function(expect_only folder)
  file(GLOB names RELATIVE "${folder}" LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
  list(SORT names)
  set(want ${ARGN})
  list(SORT want)
  expect_equal("entries in ${folder}" "${names}" "${want}")
endfunction()

# An empty folder and no -o: bank.syx of 128 empty presets in the current folder; extracting it
# gives 128 files again.
if(SCENARIO STREQUAL "build_then_extract")
  file(MAKE_DIRECTORY "${WORK}/in")
  run_cli(build in)
  expect_equal("build exit code" "${rc}" "0")
  expect_equal("build stdout" "${out}"
    "Parsing folder and subfolders\nPlease wait...\nThe folder and its subfolders contain 0 presets\nThe folder holds no presets. Build a bank of 128 empty presets? Yes\nBank saved to ${WORK}/bank.syx\n")
  expect_equal("build stderr" "${err}" "")
  expect_file_size("${WORK}/bank.syx" 830336)

  run_cli(extract bank.syx -o out/nested)
  expect_equal("extract exit code" "${rc}" "0")
  expect_equal("extract stdout" "${out}" "Successfully wrote 128 presets to ${WORK}/out/nested\n")
  expect_file_count("${WORK}/out/nested" 128)
  expect_file_size("${WORK}/out/nested/000 - .syx" 6487)
  expect_file_size("${WORK}/out/nested/127 - .syx" 6487)

# 129 presets: refused without --first-128, built from the first 128 with it; list shows all.
elseif(SCENARIO STREQUAL "first_128")
  file(MAKE_DIRECTORY "${WORK}/in")
  run_cli(build in -o empty.syx)
  run_cli(extract empty.syx -o in)
  file(COPY_FILE "${WORK}/in/000 - .syx" "${WORK}/in/zzz.syx")
  run_cli(list in)
  expect_equal("list exit code" "${rc}" "0")
  string(REGEX MATCHALL "\n" lines "${out}")
  list(LENGTH lines line_count)
  expect_equal("lines listed" "${line_count}" "129")

  run_cli(build in -o bank.syx)
  expect_equal("exit code without --first-128" "${rc}" "1")
  expect_equal("stderr without --first-128" "${err}"
    "kestrune-cli: more than 128 presets found; add --first-128 to build the bank from the first 128\n")
  if(EXISTS "${WORK}/bank.syx")
    message(FATAL_ERROR "a bank was written although the question was answered No")
  endif()

  run_cli(build in -o bank --first-128)
  expect_equal("exit code with --first-128" "${rc}" "0")
  expect_file_size("${WORK}/bank.syx" 830336)

# Failures: a full disk, a file that is no bank, and a usage error.
elseif(SCENARIO STREQUAL "failures")
  file(MAKE_DIRECTORY "${WORK}/in")
  run_cli(build in -o /dev/full --force)
  expect_equal("exit code on a full disk" "${rc}" "1")
  expect_equal("stderr on a full disk" "${err}" "Could not write to file /dev/full\nNo space left on device\n")

  file(WRITE "${WORK}/notes.syx" "not a dump")
  run_cli(extract notes.syx -o out)
  expect_equal("exit code for no bank" "${rc}" "1")
  expect_equal("stdout for no bank" "${out}" "")
  expect_equal("stderr for no bank" "${err}" "kestrune-cli: ${WORK}/notes.syx is not a bank file\n")
  if(EXISTS "${WORK}/out")
    message(FATAL_ERROR "the folder was made for a file that is no bank")
  endif()

  run_cli(build notes.syx)
  expect_equal("exit code for a usage error" "${rc}" "2")
  expect_equal("stdout for a usage error" "${out}" "")
  if(EXISTS "${WORK}/bank.syx")
    message(FATAL_ERROR "a usage error wrote a bank")
  endif()

elseif(SCENARIO STREQUAL "reliability")
  # A report that cannot be written is a failure: a full disk, a closed standard output.
  file(WRITE "${WORK}/notes.syx" "not a dump")
  execute_process(COMMAND "${CLI}" info notes.syx WORKING_DIRECTORY "${WORK}"
    OUTPUT_FILE /dev/full RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 30)
  expect_equal("exit code of info > /dev/full" "${rc}" "1")
  expect_equal("stderr of info > /dev/full" "${err}" "kestrune-cli: could not write the file information\n")
  execute_process(COMMAND sh -c "exec \"$0\" info notes.syx >&-" "${CLI}" WORKING_DIRECTORY "${WORK}"
    RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 30)
  expect_equal("exit code of info with stdout closed" "${rc}" "1")

  # Two builds to one new name started together: one bank is made, the other build fails.
  file(MAKE_DIRECTORY "${WORK}/in")
  foreach(round RANGE 1 4)
    file(REMOVE "${WORK}/new.syx")
    execute_process(COMMAND sh -c [[
"$0" build in -o new.syx > /dev/null 2>&1 & first=$!
"$0" build in -o new.syx > /dev/null 2>&1 & second=$!
wait $first; a=$?; wait $second; b=$?; echo "$a;$b"]] "${CLI}"
      WORKING_DIRECTORY "${WORK}" OUTPUT_VARIABLE codes OUTPUT_STRIP_TRAILING_WHITESPACE TIMEOUT 60)
    list(SORT codes)
    expect_equal("exit codes of two builds to one new name" "${codes}" "0;1")
    expect_file_size("${WORK}/new.syx" 830336)
  endforeach()

  # What a user without the rights cannot read is named on stderr, one line each; the rest builds.
  if(NOT EXISTS /usr/bin/setpriv)
    message(STATUS "SKIP part: setpriv is missing")
  else()
    string(RANDOM LENGTH 8 tag)
    set(scratch "/tmp/kestrune-rights-${tag}")
    file(MAKE_DIRECTORY "${scratch}/in/locked")
    file(WRITE "${scratch}/in/closed.syx" "x")
    file(COPY_FILE "${WORK}/new.syx" "${scratch}/in/bank-not-preset.syx")
    file(CHMOD "${scratch}" "${scratch}/in" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
         GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_WRITE WORLD_EXECUTE)
    file(CHMOD "${scratch}/in/locked" "${scratch}/in/closed.syx" PERMISSIONS OWNER_READ)
    execute_process(COMMAND setpriv --reuid=nobody --regid=nogroup --clear-groups "${CLI}" list in
      WORKING_DIRECTORY "${scratch}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
    file(REMOVE_RECURSE "${scratch}")
    expect_equal("exit code of list as nobody" "${rc}" "0")
    expect_equal("stdout of list as nobody" "${out}" "")
    expect_equal("stderr of list as nobody" "${err}"
      "kestrune-cli: skipped ${scratch}/in/closed.syx: Permission denied\nkestrune-cli: skipped ${scratch}/in/locked: Permission denied\n")
  endif()

# A write that meets a FIFO whose reader went away, or the file size limit, is the save's own
# error: told, exit 1, and no temporary file left; never a death by SIGPIPE or SIGXFSZ.
elseif(SCENARIO STREQUAL "write_signals")
  file(MAKE_DIRECTORY "${WORK}/in")
  execute_process(COMMAND mkfifo "${WORK}/sink.syx" RESULT_VARIABLE made)
  expect_equal("mkfifo" "${made}" "0")
  # The reader holds the FIFO open before the build starts (read and write, so its open does
  # not wait), reads the first kilobyte and goes.
  execute_process(COMMAND sh -c [[
exec 3<>sink.syx
head -c 1000 <&3 > /dev/null &
exec 3<&-
exec "$0" build in -o sink.syx --force]] "${CLI}"
    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  expect_equal("exit code when the FIFO's reader goes" "${rc}" "1")
  expect_equal("stderr when the FIFO's reader goes" "${err}"
    "Could not write to file ${WORK}/sink.syx\nBroken pipe\n")
  expect_only("${WORK}" in sink.syx)

  file(WRITE "${WORK}/bank.syx" "keep")
  execute_process(COMMAND sh -c [[ulimit -f 100 && exec "$0" build in -o bank.syx --force]] "${CLI}"
    WORKING_DIRECTORY "${WORK}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  expect_equal("exit code under ulimit -f" "${rc}" "1")
  expect_equal("stderr under ulimit -f" "${err}" "Could not write to file ${WORK}/bank.syx\nFile too large\n")
  file(READ "${WORK}/bank.syx" kept)
  expect_equal("the old bank under ulimit -f" "${kept}" "keep")
  expect_only("${WORK}" bank.syx in sink.syx)

# What build refuses, writing nothing: a bank of no presets, a folder named with a trailing slash;
# and what extract takes: a file of one whole preset.
elseif(SCENARIO STREQUAL "refusals")
  file(MAKE_DIRECTORY "${WORK}/in")
  set(no_preset "No bank was written: it would hold no preset, since none was taken and the free slots are not filled with empty presets.\n")
  run_cli(build in --no-fill -o new.syx)
  expect_equal("exit code of an empty --no-fill build" "${rc}" "1")
  expect_equal("stderr of an empty --no-fill build" "${err}" "${no_preset}")
  expect_missing("${WORK}/new.syx")
  file(WRITE "${WORK}/old.syx" "keep")
  run_cli(build in --no-fill -o old.syx --force)
  expect_equal("exit code of an empty --no-fill build with --force" "${rc}" "1")
  file(READ "${WORK}/old.syx" kept)
  expect_equal("the old bank after an empty --no-fill build" "${kept}" "keep")

  run_cli(build in -o newdir/)
  expect_equal("exit code for -o newdir/" "${rc}" "1")
  expect_equal("stderr for -o newdir/" "${err}"
    "kestrune-cli: newdir/ names a folder, and there is no such folder; nothing was written\n")
  expect_missing("${WORK}/newdir")
  expect_missing("${WORK}/newdir.syx")
  expect_only("${WORK}" in old.syx)

  run_cli(build in -o full.syx)
  run_cli(extract full.syx -o all)
  file(MAKE_DIRECTORY "${WORK}/one")
  file(COPY_FILE "${WORK}/all/005 - .syx" "${WORK}/one/five.syx")
  run_cli(build one --no-fill -o one.syx)
  expect_equal("exit code of a one-preset --no-fill build" "${rc}" "0")
  expect_file_size("${WORK}/one.syx" 6487)
  foreach(file one.syx one/five.syx)
    file(REMOVE_RECURSE "${WORK}/x")
    run_cli(extract ${file} -o x)
    expect_equal("exit code of extract ${file}" "${rc}" "0")
    expect_equal("stderr of extract ${file}" "${err}" "")
    expect_only("${WORK}/x" "000 - .syx")
    expect_file_size("${WORK}/x/000 - .syx" 6487)
  endforeach()

else()
  message(FATAL_ERROR "unknown scenario '${SCENARIO}'")
endif()

file(REMOVE_RECURSE "${WORK}")
