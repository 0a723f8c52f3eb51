#!/usr/bin/env bash
# Runs the program from a build folder: the desktop app without arguments, kestrune-cli with the
# given arguments (the desktop app takes none). Without a display, the main job runs on the
# command line instead, on a demo folder of presets made for the purpose.
set -euo pipefail
build=$1; shift
cli=$build/src/cli/kestrune-cli
if [[ $# -gt 0 ]]; then
  exec "$cli" "$@"
fi
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" || -n "${QT_QPA_PLATFORM:-}" ]]; then
  exec "$build/src/app/kestrune"
fi

demo=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-demo-XXXXXX")
trap 'rm -rf "$demo"' EXIT
step() { printf '\n$ %s\n' "$*" | sed "s|$demo|\$DEMO|g"; }
show() { sed "s|$demo|\$DEMO|g"; }

echo "No display here: showing the main job with kestrune-cli on a demo folder of presets,"
echo "made in \$DEMO=$demo (removed at the end)."

"$build/tools/kestrune_demo_presets" "$demo/presets"
step find presets -type f
(cd "$demo" && find presets -type f | sort)

step kestrune-cli build "$demo/presets" -o "$demo/bank.syx"
"$cli" build "$demo/presets" -o "$demo/bank.syx" 2>&1 | show

# The bank has 128 slots; the demo fills the first few, the empty preset the rest.
step kestrune-cli info "$demo/bank.syx"
info=$("$cli" info "$demo/bank.syx")
head -n 9 <<<"$info" | show
echo "  ... $(($(wc -l <<<"$info") - 9)) more slots, each holding the empty preset"

step kestrune-cli extract "$demo/bank.syx" -o "$demo/extracted"
mkdir "$demo/extracted"
"$cli" extract "$demo/bank.syx" -o "$demo/extracted" 2>&1 | show

step ls "$demo/extracted"
files=$(ls "$demo/extracted")
head -n 8 <<<"$files"
echo "... $(($(wc -l <<<"$files") - 8)) more files"

echo
echo "To start the desktop app on a display: $build/src/app/kestrune (or make run there)," \
     "or on a virtual one: xvfb-run -s '-screen 0 1280x800x24' $build/src/app/kestrune"
