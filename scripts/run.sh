#!/usr/bin/env bash
# Runs the program from a build folder: the desktop app without arguments, kestrune-cli with the
# given arguments (the desktop app takes none).
set -euo pipefail
build=$1; shift
if [[ $# -gt 0 ]]; then
  exec "$build/src/cli/kestrune-cli" "$@"
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  cat >&2 <<MSG
kestrune is a desktop app, and there is no display here (DISPLAY and WAYLAND_DISPLAY are unset).
  - In a desktop session, run:  $build/src/app/kestrune
  - On a virtual display, run:  xvfb-run -s '-screen 0 1280x800x24' $build/src/app/kestrune
  - Or use the command line:    make run ARGS="--help"
MSG
  exit 1
fi
exec "$build/src/app/kestrune"
