# Runs of the real kestrune-cli send and restore against the fake unit with a memory: what the
# unit holds at the end and what was kept of it, byte for byte. Called as:
#   cmake -DCLI=... -DFAKE=... -DWORK=... -P SendKeptRuns.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(ENV{XDG_DATA_HOME} "${WORK}/data")
set(backups "${WORK}/data/kestrune/backups")
# An Axe-Fx II preset: 12 + 32 * 202 + 11 bytes.
set(preset_bytes 6487)

include(${CMAKE_CURRENT_LIST_DIR}/../support/ProgramRuns.cmake)

macro(run_with_fake)
  run_in_work(120 "${FAKE}" ${ARGN})
endmacro()

# The one folder under the backups folder made since the last call.
function(new_backup_folder into)
  file(GLOB folders LIST_DIRECTORIES true "${backups}/*")
  list(REMOVE_ITEM folders ${seen_backups})
  list(LENGTH folders count)
  expect_equal("new backup folders" "${count}" "1")
  set(${into} "${folders}" PARENT_SCOPE)
  set(seen_backups ${seen_backups} ${folders} PARENT_SCOPE)
endfunction()

function(expect_size file bytes)
  file(SIZE "${file}" size)
  expect_equal("bytes of ${file}" "${size}" "${bytes}")
endfunction()

# The unit as it starts, and a bank B that differs from it in slots 5, 10 and 127: made by the
# command line itself, as a user would, from the unit's own bank with three presets of bank A
# in their places.
file(MAKE_DIRECTORY "${WORK}/held")
run_with_fake(--memory 3 --memory-out "${WORK}/held" -- "${CLI}" --version)
run_in_work(60 "${CLI}" extract held/bank-A.syx -o a)
run_in_work(60 "${CLI}" extract held/bank-B.syx -o b)
foreach(slot 005 010 127)
  file(REMOVE "${WORK}/b/${slot} - Unit B${slot}.syx")
  file(COPY "${WORK}/a/${slot} - Unit A${slot}.syx" DESTINATION "${WORK}/b")
endforeach()
run_in_work(60 "${CLI}" build b -o new-B.syx --bank B)
expect_equal("build exit code" "${rc}" "0")

# Only the three that differ go, 34 messages each; the unit ends up holding the file, and what
# it held before is kept byte for byte.
file(MAKE_DIRECTORY "${WORK}/after")
run_with_fake(--memory 3 --received "${WORK}/took.syx" --memory-out "${WORK}/after"
  -- "${CLI}" send new-B.syx --port @PORT@)
expect_equal("send exit code" "${rc}" "0")
new_backup_folder(kept)
expect_equal("send stdout" "${out}"
  "3 presets sent; the unit confirmed every message. The other 125 presets of the file were on the unit already and were not sent again. What the unit held before is kept in ${kept}.\n")
expect_size("${WORK}/took.syx" 19461) # 3 presets
expect_same_file("${WORK}/after/bank-B.syx" "${WORK}/new-B.syx")
expect_same_file("${WORK}/after/bank-A.syx" "${WORK}/held/bank-A.syx")
expect_same_file("${kept}/bank-B.syx" "${WORK}/held/bank-B.syx")
file(GLOB kept_files RELATIVE "${kept}" "${kept}/*")
expect_equal("kept files" "${kept_files}" "bank-B.syx")

# --all sends every preset, and keeps the bank all the same.
run_with_fake(--memory 3 --received "${WORK}/took-all.syx" -- "${CLI}" send new-B.syx --all --port @PORT@)
expect_equal("--all exit code" "${rc}" "0")
expect_match("--all stdout" "${out}" "^128 presets sent; the unit confirmed every message\\. What the unit held before is kept in ")
new_backup_folder(kept_all)
expect_same_file("${kept_all}/bank-B.syx" "${WORK}/held/bank-B.syx")
math(EXPR all_bytes "128 * ${preset_bytes}")
expect_size("${WORK}/took-all.syx" ${all_bytes})

# A unit whose bank does not come whole gets nothing, unless told to keep nothing.
run_with_fake(--answer-bank 1 --answer-count 100 --received "${WORK}/took-none.syx"
  -- "${CLI}" send new-B.syx --port @PORT@ --silence 300)
expect_equal("unreadable exit code" "${rc}" "1")
expect_match("unreadable stderr" "${err}"
  "^kestrune-cli: Bank B could not be read from the unit: .* Nothing was sent\\. Add --no-backup to send without keeping what is overwritten\\.\n$")
expect_size("${WORK}/took-none.syx" 0)
run_with_fake(--answer-bank 1 --answer-count 100 --received "${WORK}/took-unkept.syx"
  -- "${CLI}" send new-B.syx --port @PORT@ --no-backup)
expect_equal("--no-backup exit code" "${rc}" "0")
expect_equal("--no-backup stdout" "${out}" "128 presets sent; the unit confirmed every message.\n")
expect_size("${WORK}/took-unkept.syx" ${all_bytes})

# A paced send reads nothing back: it must be told so.
run_with_fake(--memory 3 --asked "${WORK}/asked.syx" -- "${CLI}" send new-B.syx --pace 1 --port @PORT@)
expect_equal("paced exit code" "${rc}" "2")
expect_equal("paced stderr" "${err}"
  "kestrune-cli: A paced send cannot read back the presets it would overwrite, so they could not be kept. Nothing was sent. Add --no-backup to send without keeping them.\nTry 'kestrune-cli send --help'.\n")
expect_size("${WORK}/asked.syx" 0)

# Ctrl+C in the middle of a send leaves the unit half-written and the bank it held kept;
# restore puts that back whole, keeping the half-written bank first.
file(MAKE_DIRECTORY "${WORK}/stopped" "${WORK}/restored")
run_with_fake(--memory 3 --reply-delay-ms 3 --interrupt-after-messages 100 --memory-out "${WORK}/stopped"
  -- "${CLI}" send held/bank-A.syx --bank B --port @PORT@)
expect_equal("interrupted exit code" "${rc}" "1")
new_backup_folder(kept_stopped)
expect_match("interrupted stderr" "${err}"
  "^kestrune-cli: Stopped on request\\. [0-9]+ presets? of 128 w[a-z]+ sent before it stopped\\. .*What the unit held before is kept in ${kept_stopped}\\.\n$")
expect_same_file("${kept_stopped}/bank-B.syx" "${WORK}/held/bank-B.syx")
run_with_fake(--memory 3 --hold "${WORK}/stopped/bank-B.syx" --memory-out "${WORK}/restored"
  -- "${CLI}" restore "${kept_stopped}" --port @PORT@)
expect_equal("restore exit code" "${rc}" "0")
new_backup_folder(kept_before_restore)
expect_match("restore stdout" "${out}"
  "^Restored ${kept_stopped} \\(bank B\\): [0-9]+ presets? sent\\. ")
foreach(letter A B C)
  expect_same_file("${WORK}/restored/bank-${letter}.syx" "${WORK}/held/bank-${letter}.syx")
endforeach()
expect_same_file("${kept_before_restore}/bank-B.syx" "${WORK}/stopped/bank-B.syx")

# restore takes one backup folder.
run_in_work(60 "${CLI}" restore)
expect_equal("restore without a folder" "${rc}" "2")
file(MAKE_DIRECTORY "${WORK}/not-a-backup")
run_in_work(60 "${CLI}" restore not-a-backup --port "${WORK}/nowhere")
expect_equal("restore of a folder without banks" "${rc}" "1")
expect_equal("restore of a folder without banks, stderr" "${err}"
  "kestrune-cli: ${WORK}/not-a-backup holds no bank of a backup (bank-A.syx to bank-F.syx). Nothing was sent.\n")

# restore --system sends the backup's system data back after keeping the unit's own; without
# it the system data is left alone.
file(MAKE_DIRECTORY "${WORK}/bk-held")
run_with_fake(--memory 3 -- "${CLI}" backup -o bk --port @PORT@)
expect_equal("backup for restore exit code" "${rc}" "0")
run_with_fake(--memory 3 --received "${WORK}/took-system.syx" -- "${CLI}" restore bk --port @PORT@)
expect_equal("restore without --system exit code" "${rc}" "0")
expect_match("restore without --system stdout" "${out}" "^Restored ${WORK}/bk \\(banks A, B, C\\): 0 presets sent\\. 384 presets were on the unit already")
expect_size("${WORK}/took-system.syx" 0)
# Into a unit whose system data changed since (its slot 5): the backup's goes back byte for byte,
# message by message with every reply awaited, and the unit's changed one is kept.
expect_size("${WORK}/bk/system.syx" 830336)
run_with_fake(--memory 3 --system-changed --reply-delay-ms 1 --in-flight "${WORK}/in-flight.txt"
  --received "${WORK}/took-system.syx" --system-out "${WORK}/system-after.syx"
  -- "${CLI}" restore bk --system --port @PORT@)
expect_equal("restore --system exit code" "${rc}" "0")
new_backup_folder(kept_system)
expect_match("restore --system stdout" "${out}" "The system data was sent: the unit confirmed all 4352 messages\\. What the unit held before is kept in ${kept_system}\\.\n$")
expect_same_file("${WORK}/took-system.syx" "${WORK}/bk/system.syx")
expect_same_file("${WORK}/system-after.syx" "${WORK}/bk/system.syx")
file(READ "${WORK}/in-flight.txt" in_flight)
expect_equal("messages sent before the last one's reply" "${in_flight}" "0\n")
file(READ "${kept_system}/system.syx" kept_hex HEX)
file(READ "${WORK}/bk/system.syx" backup_hex HEX)
if(kept_hex STREQUAL backup_hex)
  message(SEND_ERROR "the unit's changed system data was not kept as it was")
endif()
expect_size("${kept_system}/system.syx" 830336)

# A cab renamed system.syx is no system data: refused for what it is before the unit hears
# anything, and nothing is kept or sent.
if(EXISTS "${REALDATA}/other/FreakIR.syx")
  file(MAKE_DIRECTORY "${WORK}/cab-backup")
  file(COPY_FILE "${WORK}/bk/bank-A.syx" "${WORK}/cab-backup/bank-A.syx")
  file(COPY_FILE "${REALDATA}/other/FreakIR.syx" "${WORK}/cab-backup/system.syx")
  run_with_fake(--memory 3 --asked "${WORK}/asked-cab.syx" --system-out "${WORK}/system-cab.syx"
    -- "${CLI}" restore cab-backup --system --port @PORT@)
  expect_equal("restore of a cab as system data exit code" "${rc}" "1")
  expect_match("restore of a cab as system data stderr" "${err}"
    "^kestrune-cli: The system data was not restored: The file is no system dump: It is a cab \\(IR\\) dump, \"freakkitchen\" \\(")
  expect_size("${WORK}/asked-cab.syx" 0)
  expect_same_file("${WORK}/system-cab.syx" "${WORK}/system-after.syx")
else()
  message(STATUS "skipped the cab renamed system.syx: no real dumps at ${REALDATA}")
endif()

# No new folder under the backups folder since the last new_backup_folder.
function(expect_no_new_backup_folder what)
  file(GLOB folders LIST_DIRECTORIES true "${backups}/*")
  list(REMOVE_ITEM folders ${seen_backups})
  expect_equal("${what}: new backup folders" "${folders}" "")
endfunction()

# Model queries among the messages a fake took (--asked).
function(model_queries file into)
  file(READ "${file}" asked HEX)
  string(REGEX MATCHALL "f00001747f007af7" queries "${asked}")
  list(LENGTH queries count)
  set(${into} ${count} PARENT_SCOPE)
endfunction()

# A unit whose first model answer is another model gets nothing of the file, though it would
# answer the file's model if asked again: the one answer holds for the whole send.
file(MAKE_DIRECTORY "${WORK}/after-mismatch")
run_with_fake(--memory 3 --first-model 06 --received "${WORK}/took-mismatch.syx"
  --asked "${WORK}/asked-mismatch.syx" --memory-out "${WORK}/after-mismatch"
  -- "${CLI}" send new-B.syx --port @PORT@ --silence 300)
expect_equal("first answer another model, exit code" "${rc}" "1")
expect_match("first answer another model, stderr" "${err}"
  "^kestrune-cli: The file is for Axe-Fx II, but the unit is [^.]+\\. Nothing was sent\\.")
expect_size("${WORK}/took-mismatch.syx" 0)
model_queries("${WORK}/asked-mismatch.syx" mismatch_queries)
expect_equal("first answer another model, model queries" "${mismatch_queries}" "1")
foreach(letter A B C)
  expect_same_file("${WORK}/after-mismatch/bank-${letter}.syx" "${WORK}/held/bank-${letter}.syx")
endforeach()
expect_no_new_backup_folder("first answer another model")

# Every file of a folder is checked before the unit hears anything: a bank D on an Axe-Fx II, a
# bank file that is no dump, --system without a system.syx. Nothing is asked of the unit, it
# holds what it held, and nothing is kept.
function(refused_restore name folder code pattern)
  file(MAKE_DIRECTORY "${WORK}/after-${name}")
  run_with_fake(--memory 3 --asked "${WORK}/asked-${name}.syx" --memory-out "${WORK}/after-${name}"
    -- "${CLI}" restore ${folder} --port @PORT@ ${ARGN})
  expect_equal("${name}: exit code" "${rc}" "${code}")
  expect_match("${name}: stderr" "${err}" "${pattern}")
  expect_size("${WORK}/asked-${name}.syx" 0)
  foreach(letter A B C)
    expect_same_file("${WORK}/after-${name}/bank-${letter}.syx" "${WORK}/held/bank-${letter}.syx")
  endforeach()
  expect_no_new_backup_folder("${name}")
endfunction()
file(MAKE_DIRECTORY "${WORK}/with-d" "${WORK}/with-text" "${WORK}/banks-only")
foreach(folder with-d with-text banks-only)
  file(COPY "${WORK}/new-B.syx" DESTINATION "${WORK}/${folder}")
  file(RENAME "${WORK}/${folder}/new-B.syx" "${WORK}/${folder}/bank-A.syx")
endforeach()
file(COPY "${WORK}/held/bank-C.syx" DESTINATION "${WORK}/with-d")
file(RENAME "${WORK}/with-d/bank-C.syx" "${WORK}/with-d/bank-D.syx")
file(WRITE "${WORK}/with-text/bank-C.syx" "no dump\n")
refused_restore(bank-d with-d 2
  "^kestrune-cli: Bank D was not restored: [^\n]* Nothing was sent\\.\n")
refused_restore(no-dump with-text 1
  "^kestrune-cli: Bank C was not restored: [^\n]* Nothing was sent\\.\n$")
refused_restore(no-system banks-only 1
  "^kestrune-cli: The system data was not restored: ${WORK}/banks-only holds no system data \\(system\\.syx\\); it was not sent\\. No bank was sent either\\.\n$"
  --system)
