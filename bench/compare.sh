#!/usr/bin/env bash
# Whole-process and in-process figures of kestrune-cli against the floor that the hardware and
# the standard tools allow, on data generated afresh: prints each ratio and the peak memory.
#
# usage: bench/compare.sh [BUILD_DIR]      (default: build-bench)
# The build folder must hold a Release build with -DKESTRUNE_BENCH=ON and these targets built:
#   kestrune-cli kestrune_bench kestrune_bench_data
# Timings use hyperfine when it is installed, a loop of runs and their median otherwise.
set -euo pipefail

build=${1:-build-bench}
cli=$build/src/cli/kestrune-cli
bench=$build/bench/kestrune_bench
data=$build/bench/kestrune_bench_data
runs=${RUNS:-15}
for tool in "$cli" "$bench" "$data"; do
  [[ -x "$tool" ]] || { echo "missing $tool: build the benchmark targets first" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Median wall time in milliseconds of a shell command line, after warm-up runs.
median_ms() {
  local command=$1
  if command -v hyperfine > /dev/null; then
    hyperfine --style none --warmup 3 --runs "$runs" --export-csv "$work/run.csv" "$command" \
      > /dev/null
    awk -F, 'NR == 2 { printf "%.2f", $4 * 1000 }' "$work/run.csv"
  else
    local i start end times=()
    for ((i = 0; i < 3; i++)); do bash -c "$command"; done
    for ((i = 0; i < runs; i++)); do
      start=$(date +%s%N); bash -c "$command"; end=$(date +%s%N)
      times+=($(( (end - start) / 1000 )))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { printf "%.2f", t[int((NR + 1) / 2)] / 1000 }'
  fi
}

# Peak resident memory in MiB of a shell command line.
peak_mib() {
  /usr/bin/time -v bash -c "$1" 2> "$work/time.txt" > /dev/null
  awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$work/time.txt"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v v="$1" -v goal="$2" -v op="$3" 'BEGIN {
  ok = (op == "<=") ? v <= goal : v < goal; printf "%s", ok ? "met" : "MISSED" }'; }

echo "kestrune-cli $("$cli" --version | awk '{ print $2 }') on $(nproc) cores; $(uname -sr)"
echo "timer: $(command -v hyperfine > /dev/null && hyperfine --version || echo "loop of $runs runs")"
echo

# Scan: a tree of 20,000 entries, 5,000 of them presets in nested folders.
"$data" tree "$work/tree"
entries=$(find "$work/tree" -mindepth 1 | wc -l)
presets=$("$cli" list "$work/tree" | wc -l)
scan_ms=$(median_ms "'$cli' list '$work/tree' > /dev/null")
floor_ms=$(median_ms "find '$work/tree' -type f -iname '*.syx' -exec cat {} + > /dev/null")
scan_ratio=$(ratio "$scan_ms" "$floor_ms")
scan_peak=$(peak_mib "'$cli' list '$work/tree' > /dev/null")
floor_peak=$(peak_mib "find '$work/tree' -type f -iname '*.syx' -exec cat {} + > /dev/null")
echo "Scan      $entries entries, $presets presets listed"
echo "          kestrune-cli list ${scan_ms} ms, find | cat ${floor_ms} ms: ratio ${scan_ratio}" \
     "(goal <= 1.5: $(verdict "$scan_ratio" 1.5 "<="))"
echo "          peak memory ${scan_peak} MiB (goal < 64: $(verdict "$scan_peak" 64 "<")), find | cat ${floor_peak} MiB"

# Build and Extract: in-process, medians of repeated runs; wall time, and CPU time (user and
# system) which other load on the machine disturbs less.
"$bench" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv > "$work/bench.csv" 2> /dev/null
bench_ms() { # NAME [column: 3 wall, 4 cpu]
  awk -F, -v name="\"$1/real_time_median\"" -v column="${2:-3}" \
    '$1 == name { printf "%.2f", $column }' "$work/bench.csv"
}
in_process() { # LABEL WORKFLOW FLOOR FLOOR_TEXT
  local wall floor_wall cpu floor_cpu wall_ratio
  wall=$(bench_ms "$2"); floor_wall=$(bench_ms "$3")
  cpu=$(bench_ms "$2" 4); floor_cpu=$(bench_ms "$3" 4)
  wall_ratio=$(ratio "$wall" "$floor_wall")
  printf '%-9s %s ms, %s %s ms: ratio %s (goal <= 1.3: %s); CPU %s / %s ms: ratio %s\n' \
    "$1" "$wall" "$4" "$floor_wall" "$wall_ratio" "$(verdict "$wall_ratio" 1.3 "<=")" \
    "$cpu" "$floor_cpu" "$(ratio "$cpu" "$floor_cpu")"
}
in_process "Build" BM_BuildBank BM_BuildFloor "floor (read 128 files, write 1)"
in_process "" BM_BuildBank BM_BuildFloorDurable "durable floor (temporary file, fsync, rename)"
in_process "" BM_BuildBankAssemblyOnly BM_BuildFloorReadOnly "assembly alone; floor (read 128)"
echo "          of which the scan $(bench_ms BM_BuildScanOnly) ms;" \
     "128 presets read through QFile: buffered $(bench_ms BM_ReadPresetsThroughQFile/0) ms," \
     "unbuffered $(bench_ms BM_ReadPresetsThroughQFile/1) ms"
in_process "Extract" BM_ExtractBank BM_ExtractFloor "floor (write 128 ranges)"
in_process "" BM_ExtractBank BM_ExtractFloorWithRead "floor that reads the bank first"

# Start-up: the program alone, without a shell around it where hyperfine can do that.
if command -v hyperfine > /dev/null; then
  hyperfine --style none -N --warmup 5 --runs 50 --export-csv "$work/run.csv" \
    "$cli --version" > /dev/null
  start_ms=$(awk -F, 'NR == 2 { printf "%.2f", $4 * 1000 }' "$work/run.csv")
else
  start_ms=$(median_ms "'$cli' --version > /dev/null")
fi
echo "Start-up  kestrune-cli --version median ${start_ms} ms (goal < 20: $(verdict "$start_ms" 20 "<"))"
