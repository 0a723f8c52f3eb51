#!/usr/bin/env bash
# The virtual machine run as from a clone and a build under /tmp, where the machine's own /tmp
# (a tmpfs) would hide them: the kernel tests' scripts and the two programs are copied into a
# fresh folder under /tmp, and boot-vm.sh is run from there with its work folder there too.
# One boot.
#   under-tmp.sh CACHE SOURCE_DIR CLI FAKE
set -euo pipefail

cache=$1 source_dir=$2 cli=$3 fake=$4
here=$(mktemp -d /tmp/kestrune-under-tmp.XXXXXX)
trap 'rm -rf "$here"' EXIT
mkdir -p "$here/tests/kernel" "$here/build"
cp "$source_dir"/*.sh "$here/tests/kernel/"
cp "$cli" "$here/build/kestrune-cli"
cp "$fake" "$here/build/kestrune_fake_unit_run"

status=0
"$here/tests/kernel/boot-vm.sh" "$cache" "$here/build/work" "$here/tests/kernel/inside-tmp.sh" \
  "$here/build/kestrune-cli" "$here/build/kestrune_fake_unit_run" || status=$?
exit "$status"
