# Runs of the real kestrune-cli with user cabs against the fake unit with a cab memory: what the
# unit holds at the end and what was kept of it or backed up, byte for byte. Called as:
#   cmake -DCLI=... -DFAKE=... -DWORK=... -DREALDATA=... -P CabRuns.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(ENV{XDG_DATA_HOME} "${WORK}/data")
set(backups "${WORK}/data/kestrune/backups")

include(${CMAKE_CURRENT_LIST_DIR}/../support/ProgramRuns.cmake)

macro(run_with_fake)
  run_in_work(120 "${FAKE}" ${ARGN})
endmacro()

function(expect_entries folder)
  file(GLOB entries RELATIVE "${folder}" "${folder}/*")
  list(SORT entries)
  expect_equal("entries of ${folder}" "${entries}" "${ARGN}")
endfunction()

# The one folder under the backups folder made since the last call.
function(new_backup_folder into)
  file(GLOB folders LIST_DIRECTORIES true "${backups}/*")
  list(REMOVE_ITEM folders ${seen_backups})
  list(LENGTH folders count)
  expect_equal("new backup folders" "${count}" "1")
  set(${into} "${folders}" PARENT_SCOPE)
  set(seen_backups ${seen_backups} ${folders} PARENT_SCOPE)
endfunction()

# The bytes of a file in hex, from byte `from` on.
function(hex_from file from into)
  file(READ "${file}" hex HEX)
  math(EXPR at "${from} * 2")
  string(SUBSTRING "${hex}" ${at} -1 tail)
  set(${into} "${tail}" PARENT_SCOPE)
endfunction()

if(NOT EXISTS "${REALDATA}/other/FreakIR.syx")
  message("SKIP: real device dumps not found at ${REALDATA}")
  return()
endif()
set(real "${REALDATA}/other/FreakIR.syx")

# info names where the real cab goes.
run_in_work(60 "${CLI}" info "${real}")
expect_match("info of the real cab" "${out}"
  "cab \\(IR\\) dump, model 03 \\(Axe-Fx II\\), the current cab slot, 10904 bytes, name \"freakkitchen\"")

# The unit as it starts: 100 user cabs, the real cab placed in each slot but user cab 6, which
# holds a cab of its own.
set(unit --cabs 100 --made-up-cab 6)
file(MAKE_DIRECTORY "${WORK}/start")
run_with_fake(${unit} --cabs-out "${WORK}/start" -- "${CLI}" --version)
file(GLOB held RELATIVE "${WORK}/start" "${WORK}/start/*")
list(LENGTH held held_count)
expect_equal("cabs held at the start" "${held_count}" "100")

# send --cab 6 of the real cab: the old cab 6 read back and kept byte for byte, then the real
# cab in slot 6, header byte 6 05 and its check byte 69, every other byte as in the file.
file(MAKE_DIRECTORY "${WORK}/after-send")
run_with_fake(${unit} --cabs-out "${WORK}/after-send" -- "${CLI}" send "${real}" --cab 6
  --port @PORT@)
expect_equal("send --cab 6 exit code" "${rc}" "0")
expect_equal("send --cab 6 stderr" "${err}" "")
new_backup_folder(kept)
expect_equal("send --cab 6 stdout" "${out}"
  "The cab \"freakkitchen\" was sent to user cab 6. What the unit held before is kept in ${kept}.\n")
expect_entries("${kept}" "cabs")
expect_entries("${kept}/cabs" "cab-006.syx")
expect_same_file("${kept}/cabs/cab-006.syx" "${WORK}/start/cab-006.syx")
file(READ "${WORK}/after-send/cab-006.syx" sent HEX)
file(READ "${real}" real_hex HEX)
string(SUBSTRING "${sent}" 0 22 sent_header)
expect_equal("header of user cab 6" "${sent_header}" "f0000174037a05001069f7")
string(SUBSTRING "${sent}" 22 -1 sent_rest)
string(SUBSTRING "${real_hex}" 22 -1 real_rest)
expect_equal("the rest of user cab 6 as in the file" "${sent_rest}" "${real_rest}")
foreach(other 005 007 100)
  expect_same_file("${WORK}/after-send/cab-${other}.syx" "${WORK}/start/cab-${other}.syx")
endforeach()

# A scratchpad keeps nothing and leaves the user cabs alone.
file(MAKE_DIRECTORY "${WORK}/after-scratch")
run_with_fake(${unit} --cabs-out "${WORK}/after-scratch" -- "${CLI}" send "${real}"
  --scratchpad 2 --port @PORT@)
expect_equal("scratchpad exit code" "${rc}" "0")
expect_equal("scratchpad stdout" "${out}" "The cab \"freakkitchen\" was sent to scratchpad 2.\n")
file(READ "${WORK}/after-scratch/scratchpad-2.syx" scratch HEX)
string(SUBSTRING "${scratch}" 0 22 scratch_header)
expect_equal("header of scratchpad 2" "${scratch_header}" "f0000174037a65001009f7")
expect_same_file("${WORK}/after-scratch/cab-006.syx" "${WORK}/start/cab-006.syx")
file(GLOB folders LIST_DIRECTORIES true "${backups}/*")
list(REMOVE_ITEM folders ${seen_backups})
expect_equal("folders a scratchpad send keeps into" "${folders}" "")

# A unit that does not answer 19: nothing sent, exit 1, --no-backup offered; it holds what it held.
file(MAKE_DIRECTORY "${WORK}/after-mute")
run_with_fake(${unit} --cab-requests-ignored --cabs-out "${WORK}/after-mute"
  --asked "${WORK}/asked-mute.syx" -- "${CLI}" send "${real}" --cab 6 --port @PORT@ --silence 300)
expect_equal("mute exit code" "${rc}" "1")
expect_match("mute stderr" "${err}"
  "^kestrune-cli: The cab the send would overwrite \\(user cab 6\\) could not be read from the unit: .*Nothing was sent\\. Add --no-backup to send without keeping what is overwritten\\.\n$")
expect_same_file("${WORK}/after-mute/cab-006.syx" "${WORK}/start/cab-006.syx")
file(READ "${WORK}/asked-mute.syx" asked HEX)
expect_match("mute: the cab asked for, nothing sent" "${asked}"
  "^f00001747f007af7f00001740319051af7$")
# With --no-backup the mute unit takes the cab.
file(MAKE_DIRECTORY "${WORK}/after-no-backup")
run_with_fake(${unit} --cab-requests-ignored --cabs-out "${WORK}/after-no-backup" -- "${CLI}" send
  "${real}" --cab 6 --no-backup --port @PORT@)
expect_equal("--no-backup exit code" "${rc}" "0")
expect_same_file("${WORK}/after-no-backup/cab-006.syx" "${WORK}/after-send/cab-006.syx")

# receive --cab backs one cab up as the unit holds it.
run_with_fake(${unit} -- "${CLI}" receive --cab 6 -o one.syx --port @PORT@)
expect_equal("receive --cab exit code" "${rc}" "0")
expect_equal("receive --cab stdout" "${out}"
  "User cab 6 (\"Made-up cab 6\") received and written to ${WORK}/one.syx.\n")
expect_same_file("${WORK}/one.syx" "${WORK}/start/cab-006.syx")

# backup --cabs: every user cab in cabs/, byte for byte as the unit holds it.
run_with_fake(${unit} --memory 3 -- "${CLI}" backup --cabs -o full --port @PORT@)
expect_equal("backup --cabs exit code" "${rc}" "0")
expect_match("backup --cabs stdout" "${out}" "With them, 100 user cabs")
expect_entries("${WORK}/full" "bank-A.syx;bank-B.syx;bank-C.syx;cabs;system.syx;unit.txt")
foreach(cab 001 006 050 100)
  expect_same_file("${WORK}/full/cabs/cab-${cab}.syx" "${WORK}/start/cab-${cab}.syx")
endforeach()
file(GLOB backed RELATIVE "${WORK}/full/cabs" "${WORK}/full/cabs/*")
list(LENGTH backed backed_count)
expect_equal("cabs backed up" "${backed_count}" "100")

# A cab that does not come fails the backup, and nothing of it is left.
run_with_fake(--cabs 99 --memory 3 -- "${CLI}" backup --cabs -o short --port @PORT@ --silence 300)
expect_equal("short cabs exit code" "${rc}" "1")
expect_match("short cabs stderr" "${err}" "The user cabs did not come whole: .*user cab 100.* The backup was removed\\.")
if(EXISTS "${WORK}/short/cabs" OR EXISTS "${WORK}/short/bank-A.syx")
  message(SEND_ERROR "a failed cab backup left files behind")
endif()

# restore of the folder where one cab was changed (cab 10 now holds user cab 6's cab) sends just
# that one, after the unit's cab 10 was kept.
file(COPY_FILE "${WORK}/full/cabs/cab-006.syx" "${WORK}/full/cabs/cab-010.syx")
file(MAKE_DIRECTORY "${WORK}/after-restore")
run_with_fake(${unit} --memory 3 --cabs-out "${WORK}/after-restore" --asked "${WORK}/asked-restore.syx"
  -- "${CLI}" restore full --port @PORT@)
expect_equal("restore exit code" "${rc}" "0")
expect_equal("restore stderr" "${err}" "")
expect_match("restore stdout" "${out}" "User cabs: 1 cab sent\\. 99 cabs were on the unit already")
new_backup_folder(restore_kept)
expect_entries("${restore_kept}/cabs" "cab-010.syx")
expect_same_file("${restore_kept}/cabs/cab-010.syx" "${WORK}/start/cab-010.syx")
hex_from("${WORK}/after-restore/cab-010.syx" 11 restored_rest)
hex_from("${WORK}/start/cab-006.syx" 11 changed_rest)
expect_equal("cab 10 holds the changed cab" "${restored_rest}" "${changed_rest}")
file(READ "${WORK}/after-restore/cab-010.syx" restored HEX)
string(SUBSTRING "${restored}" 12 2 restored_slot)
expect_equal("cab 10's header" "${restored_slot}" "09")
foreach(cab 006 009 011)
  expect_same_file("${WORK}/after-restore/cab-${cab}.syx" "${WORK}/start/cab-${cab}.syx")
endforeach()
file(READ "${WORK}/asked-restore.syx" asked HEX)
string(REGEX MATCHALL "f0000174037a" cab_headers "${asked}")
list(LENGTH cab_headers cab_headers_sent)
expect_equal("cabs sent by the restore" "${cab_headers_sent}" "1")
