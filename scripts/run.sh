#!/usr/bin/env bash
# Runs the program's main job from a build folder: kestrune-cli with the given arguments, its
# help without any.
set -euo pipefail
build=$1; shift
if [[ $# -eq 0 ]]; then
  exec "$build/src/cli/kestrune-cli" --help
fi
exec "$build/src/cli/kestrune-cli" "$@"
