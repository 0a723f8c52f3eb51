#!/usr/bin/env bash
# Installs the Debian packages Kestrune needs to build, test and run, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-qpa-plugins qt6-l10n-tools
  libgtest-dev libgmock-dev libbenchmark-dev libasound2-dev
  clang libclang-rt-14-dev
  desktop-file-utils appstream shared-mime-info libxml2-utils
  dpkg-dev file lintian mandoc man-db bash-completion
  xvfb xauth time hyperfine xdotool openbox imagemagick
  qemu-system-x86 cpio alsa-utils clang-format
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
else
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
