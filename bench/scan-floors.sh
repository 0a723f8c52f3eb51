#!/usr/bin/env bash
# Whole-process figures of kestrune-cli's build and extract against floors written for them
# (kestrune_floor: POSIX only), run side by side in one hyperfine run each, so that load on a
# shared machine falls on both alike; then the build's time and peak memory as a tree of presets
# grows from 128 to 20,000, and what starting a Qt program costs.
#
# usage: bench/scan-floors.sh [BUILD_DIR]      (default: build-bench)
# RUNS=N sets hyperfine's runs of each command (default 20); SIZES the trees' presets; CORE=K
# runs every command on that one core (taskset -c K), so that both sides of a figure get the
# same core on a shared machine.
# The build folder must hold a Release build with -DKESTRUNE_BENCH=ON and these targets built:
#   kestrune-cli kestrune_bench_data kestrune_floor kestrune_bare_qt
set -euo pipefail

build=${1:-build-bench}
cli=$build/src/cli/kestrune-cli
data=$build/bench/kestrune_bench_data
floor=$build/bench/kestrune_floor
bare=$build/bench/kestrune_bare_qt
runs=${RUNS:-20}
sizes=${SIZES:-128 1000 5000 20000}
pin=
if [[ -n "${CORE:-}" ]]; then
  command -v taskset > /dev/null || { echo "CORE needs taskset" >&2; exit 2; }
  pin="taskset -c $CORE "
fi
for tool in "$cli" "$data" "$floor" "$bare"; do
  [[ -x "$tool" ]] || { echo "missing $tool: build the benchmark targets first" >&2; exit 2; }
done
command -v hyperfine > /dev/null || { echo "hyperfine is needed" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-floors-XXXXXX")
trap 'rm -rf "$work"' EXIT

# The commands run side by side: for each, in their order, its median wall time and its mean CPU
# time (user and system, which other load on the machine disturbs less), in milliseconds, as
# "WALL CPU" on one line each.
side_by_side() { # PREPARE COMMAND...
  local prepare=$1
  shift
  hyperfine -N --style none --warmup 3 --runs "$runs" --prepare "$prepare" \
    --export-json "$work/run.json" "$@" > /dev/null
  python3 -c '
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print("%.2f %.2f" % (r["median"] * 1000, (r["user"] + r["system"]) * 1000))' "$work/run.json"
}

# Peak resident memory in KiB of one run.
peak_kib() {
  /usr/bin/time -f %M "$@" 2>&1 > /dev/null | tail -n 1
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
less() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a - b }'; }

echo "kestrune-cli $("$cli" --version | awk '{ print $2 }') on $(nproc) cores${CORE:+, pinned to core $CORE};" \
     "$(uname -sr); load $(cut -d' ' -f1-3 /proc/loadavg)"
echo

read -r start start_cpu bare_start bare_cpu floor_start floor_start_cpu < <(side_by_side "true" \
  "$pin$cli --version" "$pin$bare" "$pin$floor start" | paste -sd' ')
echo "Start     kestrune-cli --version $start ms (CPU $start_cpu), a bare QCoreApplication" \
     "$bare_start ms (CPU $bare_cpu), the floor program $floor_start ms (CPU $floor_start_cpu)"
echo

# WALL CPU FLOOR_WALL FLOOR_CPU: the ratios, and those with each program's start taken off.
ratios() {
  echo "ratio $(ratio "$1" "$3"), CPU $(ratio "$2" "$4");" \
       "start taken off both: ratio $(ratio "$(less "$1" "$bare_start")" "$(less "$3" "$floor_start")")," \
       "CPU $(ratio "$(less "$2" "$bare_cpu")" "$(less "$4" "$floor_start_cpu")")"
}

"$data" presets "$work/flat"
"$data" bank "$work/bank.syx"
read -r build build_cpu flat_floor flat_floor_cpu < <(side_by_side "rm -f $work/out.syx" \
  "$pin$cli build $work/flat -o $work/out.syx" "$pin$floor build $work/flat $work/out.syx" | paste -sd' ')
echo "Flat 128  kestrune-cli build $build ms (CPU $build_cpu), floor $flat_floor ms" \
     "(CPU $flat_floor_cpu): $(ratios "$build" "$build_cpu" "$flat_floor" "$flat_floor_cpu")"
read -r extract extract_cpu extract_floor extract_floor_cpu < <(side_by_side "rm -rf $work/out" \
  "$pin$cli extract $work/bank.syx -o $work/out" "$pin$floor extract $work/bank.syx $work/out" | paste -sd' ')
echo "Extract   kestrune-cli extract $extract ms (CPU $extract_cpu), floor $extract_floor ms" \
     "(CPU $extract_floor_cpu): $(ratios "$extract" "$extract_cpu" "$extract_floor" "$extract_floor_cpu")"
echo

echo "Tree      presets  kestrune-cli (CPU)       floor (CPU)  ratio (CPU, start off)  peak KiB  floor KiB"
first_peak=
for n in $sizes; do
  "$data" preset-tree "$work/tree-$n" "$n"
  read -r cli_ms cli_cpu floor_ms floor_cpu < <(side_by_side "rm -f $work/out.syx" \
    "$pin$cli build $work/tree-$n --first-128 -o $work/out.syx" \
    "$pin$floor build $work/tree-$n $work/out.syx" | paste -sd' ')
  rm -f "$work/out.syx"
  peak=$(peak_kib "$cli" build "$work/tree-$n" --first-128 -o "$work/out.syx")
  rm -f "$work/out.syx"
  floor_peak=$(peak_kib "$floor" build "$work/tree-$n" "$work/out.syx")
  rm -f "$work/out.syx"
  [[ -n "$first_peak" ]] || { first_peak=$peak; first_n=$n; }
  printf '          %7d  %8s ms (%7s)  %7s (%7s)  %5s (%5s, %5s)  %8d  %9d' "$n" "$cli_ms" "$cli_cpu" \
    "$floor_ms" "$floor_cpu" "$(ratio "$cli_ms" "$floor_ms")" "$(ratio "$cli_cpu" "$floor_cpu")" \
    "$(ratio "$(less "$cli_cpu" "$bare_cpu")" "$(less "$floor_cpu" "$floor_start_cpu")")" \
    "$peak" "$floor_peak"
  if [[ "$n" != "$first_n" ]]; then
    awk -v p="$peak" -v f="$first_peak" -v n="$n" -v m="$first_n" \
      'BEGIN { printf "  (%.0f bytes a preset above %d)", (p - f) * 1024 / (n - m), m }'
  fi
  echo
  rm -rf "$work/tree-$n"
done
