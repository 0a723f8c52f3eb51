# Runs of the real kestrune-cli against the fake unit, which a helper program holds on a
# pseudo-terminal and hands to the command as --port: exit codes, what it prints and the files it
# writes. Called as:
#   cmake -DCLI=... -DFAKE=... -DWORK=... -DSCENARIO=name -P DeviceRuns.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

include(${CMAKE_CURRENT_LIST_DIR}/../support/ProgramRuns.cmake)

# Runs the program through the fake unit in WORK; sets rc, out and err in the caller. The fake's
# options come before "--".
macro(run_with_fake)
  run_in_work(60 "${FAKE}" ${ARGN})
endmacro()

# Two presets for bank A, made by the fake's own bank answer.
function(make_send_file)
  execute_process(COMMAND "${FAKE}" --answer-bank 0 --answer-count 2 --answer-out "${WORK}/two.syx"
    -- /bin/true)
endfunction()

if(SCENARIO STREQUAL "send")
  make_send_file()
  run_with_fake(--noise --received "${WORK}/took.syx" -- "${CLI}" send two.syx --no-backup --port @PORT@)
  expect_equal("send exit code" "${rc}" "0")
  expect_equal("send stdout" "${out}" "2 presets sent; the unit confirmed every message.\n")
  expect_equal("send stderr (no terminal: no progress line)" "${err}" "")
  expect_same_file("${WORK}/took.syx" "${WORK}/two.syx")

  # One message in flight: with each reply held back a little, nothing more has come before it
  # is written. A paced send, which waits for no reply, shows that the count sees it.
  run_with_fake(--reply-delay-ms 2 --in-flight "${WORK}/in-flight.txt" -- "${CLI}" send two.syx --no-backup --port @PORT@)
  expect_equal("waiting send exit code" "${rc}" "0")
  file(READ "${WORK}/in-flight.txt" in_flight)
  expect_equal("messages sent before a reply came" "${in_flight}" "0\n")
  run_with_fake(--reply-delay-ms 2 --in-flight "${WORK}/in-flight.txt" -- "${CLI}" send two.syx --no-backup --port @PORT@ --pace 0)
  expect_equal("paced send exit code" "${rc}" "0")
  file(READ "${WORK}/in-flight.txt" in_flight)
  expect_match("messages a paced send sent before a reply came" "${in_flight}" "^[1-9][0-9]*\n$")

  run_with_fake(--model 06 --received "${WORK}/none.syx" -- "${CLI}" send two.syx --no-backup --port @PORT@)
  expect_equal("mismatch exit code" "${rc}" "1")
  expect_equal("mismatch stdout" "${out}" "")
  expect_equal("mismatch stderr" "${err}"
    "kestrune-cli: The file is for Axe-Fx II, but the unit is Axe-Fx II XL. Nothing was sent.\n")
  file(SIZE "${WORK}/none.syx" took)
  expect_equal("bytes the unit took of another model's file" "${took}" "0")

  run_with_fake(--error-at 40 -- "${CLI}" send two.syx --no-backup --port @PORT@ --timeout 500)
  expect_equal("unit error exit code" "${rc}" "1")
  expect_match("unit error stderr" "${err}" "^kestrune-cli: The unit answered .* A001\\. 1 preset of 2 was sent before it stopped\\.\n$")

  run_with_fake(-- "${CLI}" send two.syx --no-backup --port @PORT@ --bank D)
  expect_equal("bank D exit code" "${rc}" "2")
  expect_equal("bank D stderr" "${err}"
    "kestrune-cli: Axe-Fx II has no bank D. Nothing was sent.\nTry 'kestrune-cli send --help'.\n")

  run_with_fake(-- "${CLI}" send two.syx --no-backup --port "${WORK}/no-such-node")
  expect_equal("missing node exit code" "${rc}" "1")
  expect_match("missing node stderr" "${err}" "^kestrune-cli: .*no-such-node")

  # A port another program holds: busy at once, never a wait. Run as nobody, for whom the
  # exclusive hold counts.
  find_program(SETPRIV setpriv)
  if(SETPRIV)
    file(CHMOD "${WORK}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
      WORLD_READ WORLD_EXECUTE)
    run_with_fake(--held -- "${SETPRIV}" --reuid=nobody --regid=nogroup --clear-groups
      "${CLI}" send two.syx --no-backup --port @PORT@)
    expect_equal("busy exit code" "${rc}" "1")
    expect_match("busy stderr" "${err}" "^kestrune-cli: The MIDI port .* is busy: another program holds it\\. .*\n$")
  endif()

elseif(SCENARIO STREQUAL "receive")
  run_with_fake(--noise --answer-bank 1 --answer-out "${WORK}/answered.syx"
    -- "${CLI}" receive --bank B -o backup.syx --port @PORT@ --silence 300)
  expect_equal("receive exit code" "${rc}" "0")
  expect_equal("receive stdout" "${out}" "Bank B received: 128 presets written to ${WORK}/backup.syx.\n")
  expect_equal("receive stderr" "${err}" "")
  expect_same_file("${WORK}/backup.syx" "${WORK}/answered.syx")

  run_with_fake(--answer-bank 1 -- "${CLI}" receive --bank B -o backup.syx --port @PORT@ --silence 300)
  expect_equal("existing exit code" "${rc}" "1")
  expect_equal("existing stderr" "${err}"
    "kestrune-cli: ${WORK}/backup.syx already exists; nothing was received or written. Add --force to replace it.\n")
  expect_same_file("${WORK}/backup.syx" "${WORK}/answered.syx")

  run_with_fake(--answer-bank 1 --answer-count 127
    -- "${CLI}" receive --bank B -o short.syx --port @PORT@ --silence 300)
  expect_equal("short exit code" "${rc}" "1")
  expect_equal("short stderr" "${err}"
    "kestrune-cli: The unit sent 127 presets of bank B, not 128: B127 and after it are missing. Nothing was kept.\n")
  if(EXISTS "${WORK}/short.syx")
    message(FATAL_ERROR "a short dump was written")
  endif()

  # -o= is read by the parser as -o with an empty value.
  run_with_fake(-- "${CLI}" receive --bank A -o= --port @PORT@)
  expect_equal("-o= exit code" "${rc}" "2")
  expect_equal("-o= stderr" "${err}"
    "kestrune-cli: option -o needs a value that is not empty\nTry 'kestrune-cli receive --help'.\n")

# What a backup refuses, and when: before the unit is asked (the target's folder), when the unit
# answers (a model Kestrune does not know) or while the dump comes (another model, a 129th preset,
# a link another program plants under the name).
elseif(SCENARIO STREQUAL "receive-guards")
  # Another program plants a link to a file whose bytes must stay, once the first piece of the
  # dump has come: after the target was looked at, before the dump is whole.
  file(WRITE "${WORK}/victim.syx" "keep")
  run_with_fake(--answer-bank 0 --answer-piece 65536
    --plant-link-while-answering "${WORK}/backup.syx" "${WORK}/victim.syx"
    -- "${CLI}" receive --bank A -o backup.syx --port @PORT@ --silence 400)
  expect_equal("planted link exit code" "${rc}" "1")
  expect_equal("planted link stderr" "${err}"
    "kestrune-cli: ${WORK}/backup.syx appeared while the dump came; it was left as it was, and nothing was written. Add --force to replace it.\n")
  file(READ "${WORK}/victim.syx" victim)
  expect_equal("the link's target" "${victim}" "keep")
  if(NOT IS_SYMLINK "${WORK}/backup.syx")
    message(FATAL_ERROR "the planted link was not left as it was")
  endif()

  run_with_fake(--answer-bank 0 --asked "${WORK}/asked.syx"
    -- "${CLI}" receive --bank A -o missing/b.syx --port @PORT@)
  expect_equal("missing folder exit code" "${rc}" "1")
  expect_equal("missing folder stderr" "${err}"
    "kestrune-cli: Could not write ${WORK}/missing/b.syx: there is no folder ${WORK}/missing. Nothing was received.\n")
  file(SIZE "${WORK}/asked.syx" asked)
  expect_equal("bytes sent to the unit for a missing folder" "${asked}" "0")

  # A trailing slash names a folder: a missing one is never made a file of that name.
  run_with_fake(--answer-bank 0 --asked "${WORK}/asked.syx"
    -- "${CLI}" receive --bank A -o newdir/ --port @PORT@)
  expect_equal("missing folder named with a slash exit code" "${rc}" "1")
  expect_equal("missing folder named with a slash stderr" "${err}"
    "kestrune-cli: newdir/ names a folder, and there is no such folder; nothing was written\n")
  if(EXISTS "${WORK}/newdir")
    message(FATAL_ERROR "receive -o newdir/ made ${WORK}/newdir")
  endif()
  file(SIZE "${WORK}/asked.syx" asked)
  expect_equal("bytes sent to the unit for a folder named with a slash" "${asked}" "0")

  find_program(SETPRIV setpriv)
  if(SETPRIV)
    file(CHMOD "${WORK}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
      WORLD_READ WORLD_EXECUTE)
    file(MAKE_DIRECTORY "${WORK}/locked")
    run_with_fake(--answer-bank 0 --asked "${WORK}/asked.syx" -- "${SETPRIV}" --reuid=nobody
      --regid=nogroup --clear-groups "${CLI}" receive --bank A -o locked/b.syx --port @PORT@)
    expect_equal("unwritable folder exit code" "${rc}" "1")
    expect_equal("unwritable folder stderr" "${err}"
      "kestrune-cli: Could not write ${WORK}/locked/b.syx: Permission denied. Nothing was received.\n")
    file(SIZE "${WORK}/asked.syx" asked)
    expect_equal("bytes sent to the unit for an unwritable folder" "${asked}" "0")
  endif()

  run_with_fake(--model 12 --answer-bank 0 --asked "${WORK}/asked.syx"
    -- "${CLI}" receive --bank A -o unknown.syx --port @PORT@)
  expect_equal("unknown model exit code (a failed job)" "${rc}" "1")
  expect_equal("unknown model stderr" "${err}"
    "kestrune-cli: The unit answered the model query as model 0x12, a model Kestrune does not know. No dump was asked for or received.\n")
  file(READ "${WORK}/asked.syx" asked HEX)
  expect_equal("what an unknown unit was asked" "${asked}" "f00001747f007af7")

  run_with_fake(--answer-bank 0 --answer-model 06
    -- "${CLI}" receive --bank A -o xl.syx --port @PORT@ --silence 300)
  expect_equal("another model exit code" "${rc}" "1")
  expect_equal("another model stderr" "${err}"
    "kestrune-cli: The unit said it is Axe-Fx II, but the dump it sent is for Axe-Fx II XL. Nothing was kept.\n")

  run_with_fake(--answer-bank 0 --answer-count 129
    -- "${CLI}" receive --bank A -o many.syx --port @PORT@ --silence 300)
  expect_equal("129 presets exit code" "${rc}" "1")
  expect_equal("129 presets stderr" "${err}"
    "kestrune-cli: The dump of bank A is not sound: more than 128 presets came. Nothing was kept.\n")
  foreach(name unknown xl many)
    if(EXISTS "${WORK}/${name}.syx")
      message(FATAL_ERROR "${name}.syx was written")
    endif()
  endforeach()

# The unit's other output often, and a terminal port in its default mode: the backup ends as the
# dump ends and holds the dump byte for byte, and a paced send gives the unit every byte unchanged.
elseif(SCENARIO STREQUAL "ends-and-raw-port")
  run_with_fake(--status-every-ms 50 --answer-bank 1 --answer-out "${WORK}/answered.syx"
    -- "${CLI}" receive --bank B -o status.syx --port @PORT@ --silence 300)
  expect_equal("status often exit code" "${rc}" "0")
  expect_same_file("${WORK}/status.syx" "${WORK}/answered.syx")

  run_with_fake(--cooked --noise --answer-bank 1
    -- "${CLI}" receive --bank B -o cooked.syx --port @PORT@ --silence 300)
  expect_equal("cooked terminal exit code" "${rc}" "0")
  expect_equal("cooked terminal stderr" "${err}" "")
  expect_same_file("${WORK}/cooked.syx" "${WORK}/answered.syx")

  # Presets B000 to B010: B010 holds a 0A, which a cooked terminal sends as 0D 0A.
  execute_process(COMMAND "${FAKE}" --answer-bank 1 --answer-count 11
    --answer-out "${WORK}/eleven.syx" -- /bin/true)
  run_with_fake(--cooked --received "${WORK}/took.syx"
    -- "${CLI}" send eleven.syx --no-backup --port @PORT@ --pace 2)
  expect_equal("cooked terminal send exit code" "${rc}" "0")
  expect_same_file("${WORK}/took.syx" "${WORK}/eleven.syx")

# Ctrl+C from a second process while the unit answers slowly, once it has taken the model query
# and nine messages of the first preset: the send stops between two messages (or while the reply
# to the last one is awaited) and says how many presets went through; the unit got no message cut
# off.
elseif(SCENARIO STREQUAL "interrupt")
  make_send_file()
  run_with_fake(--reply-delay-ms 50 --interrupt-after-messages 10 --received "${WORK}/took.syx"
    -- "${CLI}" send two.syx --no-backup --port @PORT@)
  expect_equal("interrupted exit code" "${rc}" "1")
  expect_match("interrupted stderr" "${err}"
    "^kestrune-cli: Stopped on request\\. [01] presets? of 2 w[a-z]+ sent before it stopped\\. It stopped (inside preset A00[01]: its messages from .* on were not sent|while the unit's reply to .* of preset A00[01] was awaited)\\.\n$")
  file(READ "${WORK}/took.syx" took HEX)
  expect_match("the unit took whole messages only" "${took}" "^f0.*f7$")

elseif(SCENARIO STREQUAL "ports")
  execute_process(COMMAND "${CLI}" ports extra RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  expect_equal("ports operand exit code" "${rc}" "2")
  expect_match("ports operand stderr" "${err}" "^kestrune-cli: ports takes no operand")
  execute_process(COMMAND "${CLI}" ports --help RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  expect_equal("ports help exit code" "${rc}" "0")
  expect_match("ports help columns" "${out}" "sequencer address \\(CLIENT:PORT, for --port\\),\na tab, its raw port \\(hw:CARD,DEVICE")
  execute_process(COMMAND "${CLI}" ports RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # Whatever the machine has, every line is a record: address, raw port, names, maybe the mark.
  string(REGEX REPLACE "\n$" "" records "${out}")
  if(NOT records STREQUAL "")
    string(REPLACE "\n" ";" records "${records}")
    foreach(record IN LISTS records)
      expect_match("ports record" "${record}" "^([0-9]+:[0-9]+)?\thw:[0-9]+,[0-9]+\t.*: .*(\tunit)?$|^[0-9]+:[0-9]+\t\t.*: .*(\tunit)?$")
    endforeach()
  endif()
  if(NOT out STREQUAL "")
    message("SKIP: this machine has MIDI ports")
    return()
  endif()
  expect_equal("ports exit code" "${rc}" "0")
  expect_match("ports stderr" "${err}" "^kestrune-cli: no MIDI port found\\. .*fxload")
# Files that cannot be sent, refused for what they are before any port is opened: the port
# named does not exist, and would say so first.
elseif(SCENARIO STREQUAL "send_refusals")
  execute_process(COMMAND "${FAKE}" --answer-bank 0 --answer-count 128 --answer-out "${WORK}/a.syx" -- /bin/true)
  execute_process(COMMAND "${FAKE}" --answer-bank 1 --answer-count 128 --answer-out "${WORK}/b.syx" -- /bin/true)
  execute_process(COMMAND "${FAKE}" --answer-bank 3 --answer-count 2 --answer-out "${WORK}/d.syx" -- /bin/true)
  execute_process(COMMAND cat a.syx b.syx WORKING_DIRECTORY "${WORK}" OUTPUT_FILE "${WORK}/ab.syx")
  execute_process(COMMAND truncate -s 256M "${WORK}/huge.syx")
  set(nowhere --port "${WORK}/no-such-node")

  run_in_work(60 "${CLI}" send ab.syx --no-backup --bank C ${nowhere})
  expect_equal("256 presets to C exit code" "${rc}" "1")
  expect_equal("256 presets to C stderr" "${err}"
    "kestrune-cli: The presets at places 1 and 129 of the file both go to C000. Nothing was sent.\n")

  run_in_work(60 "${CLI}" send d.syx --no-backup ${nowhere})
  expect_equal("bank D numbered exit code" "${rc}" "1")
  expect_equal("bank D numbered stderr" "${err}"
    "kestrune-cli: The file is no preset or bank the unit takes: preset D000 is numbered for bank D, which Axe-Fx II does not have. Nothing was sent.\n")

  run_in_work(60 "${CLI}" send d.syx --no-backup --bank D ${nowhere})
  expect_equal("--bank D exit code" "${rc}" "2")
  expect_equal("--bank D stderr" "${err}"
    "kestrune-cli: Axe-Fx II has no bank D. Nothing was sent.\nTry 'kestrune-cli send --help'.\n")

  run_in_work(60 "${CLI}" send huge.syx --no-backup ${nowhere})
  expect_equal("huge file exit code" "${rc}" "1")
  expect_equal("huge file stderr" "${err}"
    "kestrune-cli: Could not send ${WORK}/huge.syx: it holds 268435456 bytes, more than the largest dump any unit takes (6 banks of XL presets, 9946368 bytes). Nothing was sent.\n")

  # A cab goes as a cab, never into a bank; a first-generation bank is refused for what it is.
  if(NOT EXISTS "${REALDATA}/other/FreakIR.syx")
    message(STATUS "SKIP part: real device dumps not found at ${REALDATA}")
  else()
    run_in_work(60 "${CLI}" send "${REALDATA}/other/FreakIR.syx" --bank A ${nowhere})
    expect_equal("cab to a bank exit code" "${rc}" "2")
    expect_match("cab to a bank stderr" "${err}"
      "^kestrune-cli: --bank, --slot and --edit-buffer are for presets; a cab goes to --cab N or --scratchpad K\n")
    run_in_work(60 "${CLI}" send "${REALDATA}/other/std_BankA.syx" ${nowhere})
    expect_equal("first-generation bank exit code" "${rc}" "1")
    expect_equal("first-generation bank stderr" "${err}"
      "kestrune-cli: The file is no preset or bank the unit takes: It is a first-generation Axe-Fx bank: not for the Axe-Fx II. Nothing was sent.\n")
    # The system data is no bank D: told for what it is, and where it goes instead.
    run_in_work(60 "${CLI}" send "${REALDATA}/other/system_backup.syx" ${nowhere})
    expect_equal("system data exit code" "${rc}" "1")
    expect_equal("system data stderr" "${err}"
      "kestrune-cli: The file is no preset or bank the unit takes: It is system data (global settings and blocks), 128 slots, no preset or bank: it goes back to the unit with restore --system. Nothing was sent.\n")
    run_in_work(60 "${CLI}" info "${REALDATA}/other/system_backup.syx")
    expect_equal("info of the system data" "${out}"
      "${REALDATA}/other/system_backup.syx: system data (global settings and blocks), 128 slots, model 03 (Axe-Fx II), 830336 bytes, check bytes right in all 4352 messages\n")
  endif()

  # One preset of bank A (A127, the last of a.syx) goes to its place in bank C.
  execute_process(COMMAND tail -c 6487 a.syx WORKING_DIRECTORY "${WORK}" OUTPUT_FILE "${WORK}/one.syx")
  run_with_fake(--received "${WORK}/took.syx" -- "${CLI}" send one.syx --no-backup --bank C --port @PORT@)
  expect_equal("one preset to C exit code" "${rc}" "0")
  expect_equal("one preset to C stdout" "${out}" "1 preset sent; the unit confirmed every message.\n")
  file(SIZE "${WORK}/took.syx" took)
  expect_equal("bytes the unit took" "${took}" "6487")
  file(READ "${WORK}/took.syx" header HEX LIMIT 8)
  expect_equal("the header the unit took (F0 00 01 74 03 77, C127)" "${header}" "f00001740377027f")

# Waits that end before their timeout: Ctrl+C during the model query, and ports that never fall
# quiet (a unit that floods, /dev/zero).
elseif(SCENARIO STREQUAL "send_waits")
  make_send_file()
  string(TIMESTAMP before "%s")
  # Ctrl+C once the unit has the query: the program set its handler before it opened the port.
  run_with_fake(--silent --interrupt-after-messages 1 -- "${CLI}" send two.syx --no-backup --port @PORT@ --timeout 60000)
  string(TIMESTAMP after "%s")
  expect_equal("Ctrl+C during the model query exit code" "${rc}" "1")
  expect_equal("Ctrl+C during the model query stderr" "${err}"
    "kestrune-cli: Stopped on request. 0 presets of 2 were sent before it stopped.\n")
  math(EXPR waited "${after} - ${before}")
  if(waited GREATER 30)
    message(FATAL_ERROR "Ctrl+C took ${waited} s to stop the wait for the model answer")
  endif()

  set(flooded "kestrune-cli: The MIDI port gave more than 1048576 bytes without a pause and without the answer to the model query: no unit that answers is there, or it floods its output. Nothing was sent.\n")
  run_with_fake(--silent --floods --received "${WORK}/none.syx" -- "${CLI}" send two.syx --no-backup --port @PORT@ --timeout 60000)
  expect_equal("flooding unit exit code" "${rc}" "1")
  expect_equal("flooding unit stderr" "${err}" "${flooded}")
  file(SIZE "${WORK}/none.syx" took)
  expect_equal("dump bytes a flooding unit took" "${took}" "0")

  if(EXISTS /dev/zero)
    run_in_work(60 "${CLI}" send two.syx --no-backup --port /dev/zero --timeout 60000)
    expect_equal("/dev/zero exit code" "${rc}" "1")
    expect_equal("/dev/zero stderr" "${err}" "${flooded}")
  endif()

# A sequencer address takes the sequencer road: on a machine without the sequencer both commands
# say which address they could not reach and why, and write nothing; the raw road named by its
# node still works beside it. Where the sequencer exists, the kernel tests drive this road.
elseif(SCENARIO STREQUAL "sequencer-road")
  if(EXISTS /dev/snd/seq)
    message("SKIP: this machine has an ALSA sequencer")
    return()
  endif()
  make_send_file()
  run_in_work(60 "${CLI}" send two.syx --no-backup --port 16:0)
  expect_equal("send by address exit code" "${rc}" "1")
  expect_equal("send by address stderr" "${err}"
    "kestrune-cli: The ALSA sequencer could not be opened to reach 16:0: No such file or directory.\n")
  run_in_work(60 "${CLI}" receive --bank A -o seq.syx --port 128:3)
  expect_equal("receive by address exit code" "${rc}" "1")
  expect_match("receive by address stderr" "${err}"
    "^kestrune-cli: The ALSA sequencer could not be opened to reach 128:3: ")
  if(EXISTS "${WORK}/seq.syx")
    message(FATAL_ERROR "a backup that reached no port wrote seq.syx")
  endif()
  run_with_fake(--received "${WORK}/took.syx" -- "${CLI}" send two.syx --no-backup --port @PORT@)
  expect_equal("raw road by node exit code" "${rc}" "0")
  expect_same_file("${WORK}/took.syx" "${WORK}/two.syx")

# The probe: one fact a line, only questions asked (the fake's record of what it took is the
# judge), and a unit that does not answer ends it at once.
elseif(SCENARIO STREQUAL "probe")
  run_with_fake(--firmware 10.04 --memory 1 --heartbeat-every-ms 100 --clock-every-ms 50
    --asked "${WORK}/asked.syx" -- "${CLI}" probe --port @PORT@)
  expect_equal("probe exit code" "${rc}" "0")
  expect_equal("probe stderr" "${err}" "")
  expect_match("probe stdout" "${out}" "^road: raw MIDI, port /dev/pts/[0-9]+
unasked in [0-9]+\\.[0-9] s: [0-9]+ tempo heartbeats?, [0-9]+ MIDI clock ticks?
model: Axe-Fx II \\(03\\)
reply time: [0-9]+\\.[0-9][0-9] ms, the median of 5 model queries
firmware: 10\\.04
bank A dump: 128 presets, 830336 bytes in [0-9]+\\.[0-9][0-9] s; nothing was written
system data: 128 preset-shaped slots numbered 03 xx, 830336 bytes; nothing was written
edit session end \\(function 42\\): answered 64 42 00
$")
  expect_match("heartbeats that came unasked" "${out}" "unasked in [0-9.]+ s: ([2-9]|[1-9][0-9]+) tempo")
  expect_match("clock that came unasked" "${out}" "heartbeats?, ([2-9]|[1-9][0-9]+) MIDI clock")
  # Five model queries, the firmware request, the dumps' model queries and requests (bank A,
  # the system data), then 42, which ends the edit session the firmware request began.
  set(query "f00001747f007af7")
  file(READ "${WORK}/asked.syx" asked HEX)
  expect_equal("what the unit was asked" "${asked}"
    "${query}${query}${query}${query}${query}f000017403080ef7${query}f0000174031c001af7${query}f0000174031c0319f7f0000174034244f7")

  run_with_fake(--firmware 18.00 --firmware-wants-zeros --answer-bank 0 --answer-count 127
    -- "${CLI}" probe --port @PORT@)
  expect_equal("short bank probe exit code" "${rc}" "1")
  expect_match("firmware asked again with zeros" "${out}" "\nfirmware: 18\\.00 \\(asked with 08 00 00\\)\n")
  expect_match("short bank dump" "${out}" "\nbank A dump: only 127 presets came\nsystem data: not whole\nedit session end \\(function 42\\): answered 64 42 00\n$")

  run_with_fake(--silent --asked "${WORK}/asked.syx" -- "${CLI}" probe --port @PORT@ --timeout 300)
  expect_equal("silent unit probe exit code" "${rc}" "1")
  expect_match("silent unit probe stdout" "${out}" "^road: raw MIDI, port /dev/pts/[0-9]+\nunasked in ")
  expect_equal("silent unit probe stderr" "${err}"
    "kestrune-cli: The unit did not answer the model query; nothing more was asked.\n")
  file(READ "${WORK}/asked.syx" asked HEX)
  expect_equal("what a silent unit was asked" "${asked}" "${query}")

  run_in_work(60 "${CLI}" probe extra)
  expect_equal("probe operand exit code" "${rc}" "2")
  expect_match("probe operand stderr" "${err}" "^kestrune-cli: probe takes no operand\n")

else()
  message(FATAL_ERROR "unknown scenario ${SCENARIO}")
endif()
