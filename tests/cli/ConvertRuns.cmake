# Runs of the real kestrune-cli with files of the XL for an XL+: send --convert against the fake
# unit with a memory (what it holds at the end, byte for byte), the refusal without it, and a
# build of a folder of both models with --convert-to. Called as:
#   cmake -DCLI=... -DFAKE=... -DWORK=... -P ConvertRuns.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(ENV{XDG_DATA_HOME} "${WORK}/data")
# An XL or XL+ preset: 12 + 64 * 202 + 11 bytes; three of them.
set(preset_bytes 12951)
set(three_presets 38853)

include(${CMAKE_CURRENT_LIST_DIR}/../support/ProgramRuns.cmake)

macro(run_with_fake)
  run_in_work(120 "${FAKE}" ${ARGN})
endmacro()

# The same three presets for bank A made on the XL and on the XL+, and what an XL+ holds.
run_with_fake(--answer-bank 0 --answer-model 06 --answer-count 3 --answer-out xl.syx
  -- "${CLI}" --version)
run_with_fake(--answer-bank 0 --answer-model 07 --answer-count 3 --answer-out xlplus.syx
  -- "${CLI}" --version)
file(MAKE_DIRECTORY "${WORK}/held")
run_with_fake(--model 07 --memory 1 --memory-out "${WORK}/held" -- "${CLI}" --version)
file(SHA256 "${WORK}/xl.syx" xl_sum)

# Without --convert nothing goes, and the message says what would send it.
file(MAKE_DIRECTORY "${WORK}/refused")
run_with_fake(--model 07 --memory 1 --received "${WORK}/refused.syx"
  --memory-out "${WORK}/refused" -- "${CLI}" send xl.syx --port @PORT@)
expect_equal("refused send exit code" "${rc}" "1")
expect_match("refused send stderr" "${err}" "is for Axe-Fx II XL, but the unit is Axe-Fx II XL\\+")
expect_match("refused send stderr" "${err}" "add --convert to send it so")
file(SIZE "${WORK}/refused.syx" refused_size)
expect_equal("bytes the unit took without --convert" "${refused_size}" "0")
expect_same_file("${WORK}/refused/bank-A.syx" "${WORK}/held/bank-A.syx")

# With it the unit takes the three presets as its own model's: its bank A holds the XL+ presets
# built apart in their slots and what it held in the others; the file stays as it was.
file(MAKE_DIRECTORY "${WORK}/after")
run_with_fake(--model 07 --memory 1 --received "${WORK}/took.syx" --memory-out "${WORK}/after"
  -- "${CLI}" send xl.syx --port @PORT@ --convert)
expect_equal("converted send exit code" "${rc}" "0")
expect_match("converted send stdout" "${out}"
  "^The file was made on the Axe-Fx II XL: 198 of its messages were rewritten for the Axe-Fx II XL\\+ \\(their model byte and check byte\\)\\. 3 presets sent; the unit confirmed every message\\.")
expect_same_file("${WORK}/took.syx" "${WORK}/xlplus.syx")
file(READ "${WORK}/after/bank-A.syx" after_head LIMIT ${three_presets} HEX)
file(READ "${WORK}/xlplus.syx" want_head HEX)
expect_equal("bank A's first three slots" "${after_head}" "${want_head}")
file(READ "${WORK}/after/bank-A.syx" after_rest OFFSET ${three_presets} HEX)
file(READ "${WORK}/held/bank-A.syx" held_rest OFFSET ${three_presets} HEX)
if(NOT after_rest STREQUAL held_rest)
  message(FATAL_ERROR "the slots the file does not name changed")
endif()
file(SHA256 "${WORK}/xl.syx" xl_sum_after)
expect_equal("the file sent" "${xl_sum_after}" "${xl_sum}")

# A folder of both models: refused as it is, built for the XL+ with --convert-to.
run_in_work(60 "${CLI}" extract xl.syx -o mix/xl)
run_with_fake(--answer-bank 1 --answer-model 07 --answer-count 2 --answer-out plus-b.syx
  -- "${CLI}" --version)
run_in_work(60 "${CLI}" extract plus-b.syx -o mix/plus)
run_in_work(60 "${CLI}" build mix -o mixed.syx)
expect_equal("mixed build exit code" "${rc}" "1")
if(EXISTS "${WORK}/mixed.syx")
  message(FATAL_ERROR "a mixed folder was built without --convert-to")
endif()
run_in_work(60 "${CLI}" build mix --convert-to xl+ -o built.syx)
expect_equal("converted build exit code" "${rc}" "0")
expect_match("converted build stdout" "${out}"
  "3 presets were converted for the XL\\+ \\(198 messages rewritten: their model byte and check byte\\)\\.")
file(SIZE "${WORK}/built.syx" built_size)
expect_equal("bytes of the bank built" "${built_size}" "64755") # 5 presets
file(READ "${WORK}/built.syx" built HEX)
string(FIND "${built}" "f000017406" xl_message)
expect_equal("an XL message in the bank built" "${xl_message}" "-1")
run_in_work(60 "${CLI}" build mix --convert-to xl2 -o never.syx)
expect_equal("--convert-to xl2 exit code" "${rc}" "2")

# An Axe-Fx II preset among them: no conversion makes it fit.
run_with_fake(--answer-bank 0 --answer-count 1 --answer-out mark2.syx -- "${CLI}" --version)
run_in_work(60 "${CLI}" extract mark2.syx -o mix/old)
run_in_work(60 "${CLI}" build mix --convert-to xl -o never.syx)
expect_equal("build with an Axe-Fx II preset exit code" "${rc}" "1")
expect_match("build with an Axe-Fx II preset stderr" "${err}" "32 data blocks")
if(EXISTS "${WORK}/never.syx")
  message(FATAL_ERROR "a bank was written with an Axe-Fx II preset among XL ones")
endif()
