# Runs of the real kestrune-cli backup against the fake unit with a memory: what the folder holds
# at the end, byte for byte against what the unit held, and that a failed or stopped backup
# leaves nothing. Called as:
#   cmake -DCLI=... -DFAKE=... -DWORK=... -P BackupRuns.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

include(${CMAKE_CURRENT_LIST_DIR}/../support/ProgramRuns.cmake)

macro(run_with_fake)
  run_in_work(120 "${FAKE}" ${ARGN})
endmacro()

# Each bank of the backup byte for byte as the unit held it.
function(expect_banks_held folder held)
  foreach(letter ${ARGN})
    expect_same_file("${folder}/bank-${letter}.syx" "${held}/bank-${letter}.syx")
  endforeach()
endfunction()

function(expect_entries folder)
  file(GLOB entries RELATIVE "${folder}" "${folder}/*")
  list(SORT entries)
  expect_equal("entries of ${folder}" "${entries}" "${ARGN}")
endfunction()

# The Axe-Fx II: banks A to C and the system data.
file(MAKE_DIRECTORY "${WORK}/held" "${WORK}/held-xl")
run_with_fake(--memory 3 --firmware 10.04 --memory-out "${WORK}/held"
  --system-out "${WORK}/system-held.syx" -- "${CLI}" backup -o two/backup --port @PORT@)
expect_equal("II exit code" "${rc}" "0")
expect_equal("II stderr" "${err}" "")
expect_equal("II stdout" "${out}"
  "Backed up banks A, B, C (384 presets) and the system data into ${WORK}/two/backup.\n")
expect_entries("${WORK}/two/backup" "bank-A.syx;bank-B.syx;bank-C.syx;system.syx;unit.txt")
expect_banks_held("${WORK}/two/backup" "${WORK}/held" A B C)
expect_same_file("${WORK}/two/backup/system.syx" "${WORK}/system-held.syx")
file(SIZE "${WORK}/two/backup/system.syx" system_size)
expect_equal("system data as the unit sends it" "${system_size}" "830336")
file(READ "${WORK}/two/backup/unit.txt" unit)
expect_match("unit.txt" "${unit}" "^model: Axe-Fx II\nfirmware: 10\\.04\nport: [^\n]+\nbanks: A B C\ndate: [0-9-]+T[0-9:]+\nsystem data: 128 preset-shaped slots numbered 03 xx\n$")

# The XL: banks A to F; its firmware told only to 08 00 00.
run_with_fake(--model 06 --memory 6 --firmware 9.02 --firmware-wants-zeros
  --memory-out "${WORK}/held-xl" -- "${CLI}" backup -o xl --port @PORT@)
expect_equal("XL exit code" "${rc}" "0")
expect_entries("${WORK}/xl"
  "bank-A.syx;bank-B.syx;bank-C.syx;bank-D.syx;bank-E.syx;bank-F.syx;system.syx;unit.txt")
expect_banks_held("${WORK}/xl" "${WORK}/held-xl" A B C D E F)
file(READ "${WORK}/xl/unit.txt" unit)
expect_match("XL unit.txt" "${unit}" "^model: [^\n]+\nfirmware: 9\\.02\n.*\nsystem data: 128 preset-shaped slots numbered 06 xx\n$")

# A unit that does not tell its firmware version is backed up all the same, and unit.txt says
# so. The firmware request goes before the banks, once.
run_with_fake(--memory 3 --asked "${WORK}/asked-mute.syx" -- "${CLI}" backup -o mute
  --port @PORT@ --timeout 400)
expect_equal("mute firmware exit code" "${rc}" "0")
expect_entries("${WORK}/mute" "bank-A.syx;bank-B.syx;bank-C.syx;system.syx;unit.txt")
file(READ "${WORK}/mute/unit.txt" unit)
expect_match("mute unit.txt" "${unit}" "^model: Axe-Fx II\nfirmware: unknown \\(no answer\\)\nport: ")
file(READ "${WORK}/asked-mute.syx" asked HEX)
expect_match("firmware asked first, once, ended with 42, and the model not again" "${asked}"
  "^f00001747f007af7f000017403080ef7f0000174034244f7f0000174031c001af7")
string(REGEX MATCHALL "f000017403080ef7" firmware_requests "${asked}")
list(LENGTH firmware_requests firmware_request_count)
expect_equal("firmware requests" "${firmware_request_count}" "1")

# A folder that holds anything is refused before the unit is asked.
file(WRITE "${WORK}/full/keep.txt" "mine")
run_with_fake(--memory 3 --asked "${WORK}/asked.syx" -- "${CLI}" backup -o full --port @PORT@)
expect_equal("full folder exit code" "${rc}" "1")
expect_match("full folder stderr" "${err}" "already holds files")
expect_entries("${WORK}/full" "keep.txt")
file(SIZE "${WORK}/asked.syx" asked)
expect_equal("bytes asked of the unit for a full folder" "${asked}" "0")

# A bank that does not come whole fails the backup, and nothing of it is left.
run_with_fake(--memory 2 --firmware 10.04 -- "${CLI}" backup -o short --port @PORT@ --silence 300)
expect_equal("short exit code" "${rc}" "1")
expect_match("short stderr" "${err}" "^kestrune-cli: Bank C did not come whole: .* The backup was removed\\.\n$")
if(EXISTS "${WORK}/short")
  message(FATAL_ERROR "a failed backup left its folder")
endif()

# Ctrl+C in the middle (once bank B is asked for, bank A written) leaves nothing either, an empty
# folder given included.
file(MAKE_DIRECTORY "${WORK}/given")
run_with_fake(--memory 3 --firmware 10.04 --answer-piece 6487 --answer-pause-ms 20
  --interrupt-after-messages 4 -- "${CLI}" backup -o given --port @PORT@)
expect_equal("interrupted exit code" "${rc}" "1")
expect_entries("${WORK}/given" "")

# One port and one model answer for the whole backup: the model asked once, only the Axe-Fx II's
# banks A to C asked for (no bank D), then the system data, each once, the firmware question
# ended with 42 at once; the unit holds what it held.
file(MAKE_DIRECTORY "${WORK}/once-after")
run_with_fake(--memory 3 --firmware 10.04 --asked "${WORK}/asked-once.syx"
  --memory-out "${WORK}/once-after" -- "${CLI}" backup -o once --port @PORT@)
expect_equal("one session exit code" "${rc}" "0")
expect_entries("${WORK}/once" "bank-A.syx;bank-B.syx;bank-C.syx;system.syx;unit.txt")
file(READ "${WORK}/asked-once.syx" asked HEX)
expect_match("one session, what was asked" "${asked}"
  "^f00001747f007af7f000017403080ef7f0000174034244f7f0000174031c001af7f0000174031c011bf7f0000174031c0218f7f0000174031c0319f7$")
expect_banks_held("${WORK}/once" "${WORK}/once-after" A B C)
expect_banks_held("${WORK}/held" "${WORK}/once-after" A B C)

# Ended from outside (kill, a closed terminal) once the unit has answered bank B, the backup
# leaves nothing of itself: no bank file, no folder it made, the given empty folder empty.
foreach(signal TERM HUP)
  file(MAKE_DIRECTORY "${WORK}/given-${signal}")
  run_with_fake(--memory 3 --firmware 10.04 --signal-after-answers 2 ${signal}
    -- "${CLI}" backup -o given-${signal} --port @PORT@)
  expect_equal("SIG${signal} exit code" "${rc}" "1")
  expect_match("SIG${signal} stderr" "${err}" "^kestrune-cli: [^\n]*Stopped on request")
  expect_entries("${WORK}/given-${signal}" "")
  run_with_fake(--memory 3 --firmware 10.04 --signal-after-answers 2 ${signal}
    -- "${CLI}" backup -o made-${signal} --port @PORT@)
  expect_equal("SIG${signal} into a new folder, exit code" "${rc}" "1")
  if(EXISTS "${WORK}/made-${signal}")
    message(FATAL_ERROR "a backup ended by SIG${signal} left its folder")
  endif()
endforeach()

# Started with SIGHUP ignored (nohup), a backup goes on through a hang-up and comes whole.
run_in_work(120 nohup "${FAKE}" --memory 3 --firmware 10.04 --signal-after-answers 2 HUP
  --memory-out "${WORK}/held" -- "${CLI}" backup -o nohup --port @PORT@)
expect_equal("nohup exit code" "${rc}" "0")
expect_entries("${WORK}/nohup" "bank-A.syx;bank-B.syx;bank-C.syx;system.syx;unit.txt")
expect_banks_held("${WORK}/nohup" "${WORK}/held" A B C)
