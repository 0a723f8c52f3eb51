# Runs of the real kestrune-cli compare against the fake unit with a memory, and between two
# files: the record lines, the summary, the exit codes, and that the unit holds at the end what it
# held before and took no dump message. Called as:
#   cmake -DCLI=... -DFAKE=... -DWORK=... -P CompareRuns.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

include(${CMAKE_CURRENT_LIST_DIR}/../support/ProgramRuns.cmake)

macro(run_with_fake)
  run_in_work(120 "${FAKE}" ${ARGN})
endmacro()

# Presets B000 ... named "Preset 0" ..., made by the fake's own bank answer.
function(make_bank_b name count)
  execute_process(COMMAND "${FAKE}" --answer-bank 1 --answer-count ${count}
    --answer-out "${WORK}/${name}" -- /bin/true)
endfunction()

make_bank_b(three.syx 3)
make_bank_b(two.syx 2)
file(WRITE "${WORK}/text.syx" "not a dump\n")
set(tab "\t")

# What the unit holds before any comparison: two banks of made-up presets.
file(MAKE_DIRECTORY "${WORK}/before" "${WORK}/after")
run_with_fake(--memory 2 --memory-out "${WORK}/before" -- /bin/true)

# Every slot differs: the unit holds its own presets there.
run_with_fake(--memory 2 --memory-out "${WORK}/after" --received "${WORK}/took.syx"
  -- "${CLI}" compare three.syx --port @PORT@ --silence 300)
expect_equal("differing exit code" "${rc}" "0")
expect_equal("differing stdout" "${out}"
  "B000${tab}differs${tab}\"Unit B000\"${tab}\"Preset 0\"\nB001${tab}differs${tab}\"Unit B001\"${tab}\"Preset 1\"\nB002${tab}differs${tab}\"Unit B002\"${tab}\"Preset 2\"\n")
expect_equal("differing stderr" "${err}" "3 of 3 presets differ from the unit's.\n")
# Nothing was written to the unit.
file(SIZE "${WORK}/took.syx" took)
expect_equal("dump bytes the unit took" "${took}" "0")
expect_same_file("${WORK}/after/bank-A.syx" "${WORK}/before/bank-A.syx")
expect_same_file("${WORK}/after/bank-B.syx" "${WORK}/before/bank-B.syx")

# The unit holds two of the file's presets: one slot differs, and the count agrees with it.
run_with_fake(--memory 2 --hold two.syx -- "${CLI}" compare three.syx --port @PORT@
  --silence 300 --timeout 1000)
expect_equal("one differing exit code" "${rc}" "0")
expect_equal("one differing stdout" "${out}"
  "B000${tab}same${tab}\"Preset 0\"${tab}\"Preset 0\"\nB001${tab}same${tab}\"Preset 1\"${tab}\"Preset 1\"\nB002${tab}differs${tab}\"Unit B002\"${tab}\"Preset 2\"\n")
expect_equal("one differing stderr" "${err}" "1 of 3 presets differs from the unit's.\n")

# Between two files: a slot the other does not hold differs, with an empty name; no unit is
# needed.
run_in_work(60 "${CLI}" compare three.syx two.syx)
expect_equal("two files exit code" "${rc}" "0")
expect_equal("two files stdout" "${out}"
  "B000${tab}same${tab}\"Preset 0\"${tab}\"Preset 0\"\nB001${tab}same${tab}\"Preset 1\"${tab}\"Preset 1\"\nB002${tab}differs${tab}\"\"${tab}\"Preset 2\"\n")
expect_equal("two files stderr" "${err}" "1 of 3 presets differs from those in ${WORK}/two.syx.\n")
# Slots of the other that the file does not name are not listed.
run_in_work(60 "${CLI}" compare two.syx three.syx)
expect_equal("fewer presets stdout" "${out}"
  "B000${tab}same${tab}\"Preset 0\"${tab}\"Preset 0\"\nB001${tab}same${tab}\"Preset 1\"${tab}\"Preset 1\"\n")
expect_equal("fewer presets stderr" "${err}" "0 of 2 presets differ from those in ${WORK}/three.syx.\n")

# Could not compare: exit 1, no record, the reason on stderr.
run_in_work(60 "${CLI}" compare missing.syx two.syx)
expect_equal("missing file exit code" "${rc}" "1")
expect_equal("missing file stdout" "${out}" "")
expect_match("missing file stderr" "${err}" "^kestrune-cli: Could not read ${WORK}/missing.syx: .*\n$")
run_in_work(60 "${CLI}" compare three.syx text.syx)
expect_equal("other no dump exit code" "${rc}" "1")
expect_match("other no dump stderr" "${err}" "^kestrune-cli: ${WORK}/text.syx is no preset or bank the unit takes: ")
run_with_fake(--memory 2 -- "${CLI}" compare text.syx --port @PORT@)
expect_equal("no dump exit code" "${rc}" "1")
expect_match("no dump stderr" "${err}" "^kestrune-cli: ${WORK}/text.syx is no preset or bank the unit takes: ")
run_in_work(60 "${CLI}" compare three.syx --port "${WORK}/no-such-node")
expect_equal("no unit exit code" "${rc}" "1")
expect_equal("no unit stdout" "${out}" "")
expect_match("no unit stderr" "${err}" "^kestrune-cli: .*no-such-node")
run_with_fake(--model 06 --memory 2 -- "${CLI}" compare three.syx --port @PORT@ --silence 300)
expect_equal("other model exit code" "${rc}" "1")
expect_equal("other model stdout" "${out}" "")
expect_equal("other model stderr" "${err}"
  "kestrune-cli: ${WORK}/three.syx is for Axe-Fx II, but the unit is Axe-Fx II XL; nothing was compared.\n")
run_with_fake(--memory 1 -- "${CLI}" compare three.syx --port @PORT@ --silence 300)
expect_equal("bank not held exit code" "${rc}" "1")
expect_equal("bank not held stdout" "${out}" "")
expect_match("bank not held stderr" "${err}" "^kestrune-cli: Bank B could not be read from the unit: ")

# Ctrl+C while the bank comes (once the unit has the model query and the bank request) stops
# the comparison: nothing is listed.
run_with_fake(--memory 2 --answer-piece 6487 --answer-pause-ms 20 --interrupt-after-messages 2
  -- "${CLI}" compare three.syx --port @PORT@)
expect_equal("interrupted exit code" "${rc}" "1")
expect_equal("interrupted stdout" "${out}" "")
expect_match("interrupted stderr" "${err}" "^kestrune-cli: Bank B could not be read from the unit: Stopped on request")

# A wrong command line: exit 2, nothing asked of any unit.
foreach(wrong "compare" "compare|a.syx|b.syx|c.syx" "compare|three.syx|--timeout|0"
        "compare|three.syx|two.syx|--port|hw:1,0" "compare|three.syx|--silence")
  string(REPLACE "|" ";" words "${wrong}")
  run_in_work(60 "${CLI}" ${words})
  expect_equal("${wrong} exit code" "${rc}" "2")
  expect_equal("${wrong} stdout" "${out}" "")
  expect_match("${wrong} stderr" "${err}" "^kestrune-cli: .*\nTry 'kestrune-cli compare --help'\\.\n$")
endforeach()
