#!/usr/bin/env bash
# Runs one fuzz target for a bounded time on the generated seeds, the hardening fixtures and the
# real device dumps; exits non-zero on any finding (crash, leak, timeout, memory limit, or a
# property that failed), leaving the input that caused it in the artifact folder.
#
# usage: run-fuzzer.sh TARGET SECONDS WORK_DIR DICT SEED_DIR [CORPUS_DIR...] [-- OPTIONAL_DIR...]
# Every folder before "--" must exist, or the run fails: a seed folder that went missing would
# otherwise shrink the corpus without a word. Folders after it (the real device dumps, which not
# every machine has) are skipped when absent, saying so. FUZZ_MAX_LEN bounds the inputs (65536 bytes by
# default; larger seeds are cut); more libFuzzer flags can be passed in FUZZ_FLAGS.
set -euo pipefail

target=$1 seconds=$2 work=$3 dict=$4 seeds=$5
shift 5
name=$(basename "$target")
corpus="$work/corpus/$name"
artifacts="$work/findings/$name"
mkdir -p "$corpus" "$artifacts"

inputs=("$corpus")
required=1
for dir in "$seeds" "$@"; do
  if [[ "$dir" == "--" ]]; then
    required=0
  elif [[ -d "$dir" ]]; then
    inputs+=("$dir")
  elif [[ $required -eq 1 ]]; then
    echo "$name: the seed folder $dir is missing" >&2
    exit 1
  else
    echo "$name: skipping seeds from $dir: folder absent"
  fi
done

# Leaks count as findings; the whole run is bounded, and so is each input.
# shellcheck disable=SC2086
exec "$target" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="${FUZZ_MAX_LEN:-65536}" \
  -dict="$dict" -artifact_prefix="$artifacts/" -print_final_stats=1 \
  ${FUZZ_FLAGS:-} "${inputs[@]}"
