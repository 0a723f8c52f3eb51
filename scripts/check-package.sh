#!/usr/bin/env bash
# Checks the Debian package that `make deb` built: lintian, then the package unpacked into a
# scratch root (dpkg -x) as it would be installed: its files, its control fields, its programs,
# and the validators the desktop applies to its entry, metainfo, MIME package and manual pages.
# Usage: check-package.sh BUILD_DIR (the folder `make deb` built in)
set -uo pipefail
build=$1
here=$(cd "$(dirname "$0")/.." && pwd)
debs=("$build"/kestrune_*.deb)
if [[ ${#debs[@]} -ne 1 || ! -f ${debs[0]} ]]; then
  echo "check-package: expected one kestrune_*.deb in $build, found: ${debs[*]}" >&2
  exit 1
fi
deb=${debs[0]}
version=$(sed -n 's/^project(Kestrune VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")
arch=$(dpkg --print-architecture)
root=$(mktemp -d "${TMPDIR:-/tmp}/kestrune-package-XXXXXX")
trap 'rm -rf "$root"' EXIT

passed=0
failed=0
check() { # check NAME COMMAND...: runs the command, its output shown only when it fails
  local name=$1; shift
  local output
  if output=$("$@" 2>&1); then
    passed=$((passed + 1)); echo "ok      $name"
  else
    failed=$((failed + 1)); echo "FAILED  $name"; sed 's/^/    /' <<<"$output"
  fi
}

echo "Checking $deb"

# Errors and warnings fail (a warning we accept would get an override with its reason, and an
# entry in docs/packaging.md); informational tags are shown either way.
lintian_output=$(lintian --display-info --show-overrides --fail-on error,warning "$deb" 2>&1)
lintian_rc=$?
lintian_clean() { echo "$lintian_output"; return $lintian_rc; }
check "lintian: no errors or warnings" lintian_clean
[[ $lintian_rc -ne 0 ]] || sed 's/^/    /' <<<"$lintian_output"

field() { dpkg-deb --field "$deb" "$1"; }
control_fields() {
  [[ $(field Package) == kestrune ]] || { echo "Package: $(field Package)"; return 1; }
  [[ $(field Version) == "$version" ]] || { echo "Version $(field Version), not $version"; return 1; }
  [[ $(field Architecture) == "$arch" ]] || { echo "Architecture: $(field Architecture)"; return 1; }
  [[ $(basename "$deb") == "kestrune_${version}_${arch}.deb" ]] || { echo "file name"; return 1; }
  # Computed by dpkg-shlibdeps from the binaries: the C and C++ runtimes and the Qt libraries.
  local depends; depends=$(field Depends)
  for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
    [[ $depends == *"$lib "* || $depends == *"$lib," || $depends == *"$lib" ]] ||
      { echo "Depends lacks $lib: $depends"; return 1; }
  done
}
check "control: name, version $version, architecture $arch, computed dependencies" control_fields

dpkg -x "$deb" "$root"
layout() {
  local expected=(
    usr/bin/kestrune
    usr/bin/kestrune-cli
    usr/share/applications/org.kestrune.Kestrune.desktop
    usr/share/bash-completion/completions/kestrune-cli
    usr/share/doc/kestrune/changelog.gz
    usr/share/doc/kestrune/copyright
    usr/share/icons/hicolor/scalable/apps/org.kestrune.Kestrune.svg
    usr/share/man/man1/kestrune-cli.1.gz
    usr/share/man/man1/kestrune.1.gz
    usr/share/metainfo/org.kestrune.Kestrune.metainfo.xml
    usr/share/mime/packages/org.kestrune.Kestrune-sysex.xml
  )
  for size in 16 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/org.kestrune.Kestrune.png")
  done
  diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)
  [[ -x $root/usr/bin/kestrune && -x $root/usr/bin/kestrune-cli ]]
}
check "layout: every file in its place, nothing else" layout

installed_version() {
  local out; out=$("$root/usr/bin/kestrune-cli" --version) || return 1
  [[ $out == "kestrune-cli $version" ]] || { echo "got: $out"; return 1; }
}
check "installed kestrune-cli --version says $version" installed_version
libraries_found() {
  ! ldd "$root/usr/bin/kestrune" "$root/usr/bin/kestrune-cli" | grep 'not found'
}
check "installed programs find all their libraries" libraries_found

check "desktop-file-validate: desktop entry" \
  desktop-file-validate "$root/usr/share/applications/org.kestrune.Kestrune.desktop"
check "appstreamcli validate --no-net: metainfo" \
  appstreamcli validate --no-net --explain "$root/usr/share/metainfo/org.kestrune.Kestrune.metainfo.xml"
mime() {
  # A copy, built on its own search path: anything the tool then says is about our package.
  local share=$root/mime-share
  mkdir -p "$share" && cp -r "$root/usr/share/mime" "$share/mime"
  local errors db=$share/mime
  errors=$(XDG_DATA_DIRS=$share XDG_DATA_HOME=$share update-mime-database "$db" 2>&1) || return 1
  [[ -z $errors ]] || { echo "$errors"; return 1; }
  grep -q ':audio/x-sysex:\*\.syx' "$db/globs2"
}
check "update-mime-database: .syx files are audio/x-sysex" mime
check "manual pages: mandoc -T lint and man --warnings" \
  bash "$here/tests/package/check-manual.sh" "$root"/usr/share/man/man1/*.1.gz
check "bash completion offers commands, options and files" \
  bash "$here/tests/package/completion-test.sh" "$root/usr/share/bash-completion/completions/kestrune-cli"

echo "package: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
