#!/bin/bash
# The installed udev rule: where the install puts it, that udev can read it, and what it does for
# the unit without firmware (2466:0003) and with it (2466:8003).
# Usage: check-udev-rule.sh BUILD_DIR DISCOVERY_HEADER
set -u
build=$1
header=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --component udev --prefix "$scratch/usr" >/dev/null || fail "install"
rule="$scratch/usr/lib/udev/rules.d/60-kestrune-axefx2.rules"
[ -f "$rule" ] || { echo "FAIL: the rule is not installed at $rule"; exit 1; }

# The path the program tells the user is the path the rule tests.
firmware=$(sed -n 's/.*kUnitFirmwarePath = "\([^"]*\)".*/\1/p' "$header")
[ -n "$firmware" ] || fail "no firmware path in $header"

if udevadm verify --help >/dev/null 2>&1; then
    udevadm verify --no-style "$rule" || fail "udevadm verify"
else
    # Without udevadm verify: every rule line is a list of KEY[{attr}] OP "value" pairs.
    pair='[A-Z_]+(\{[^}]+\})?(==|!=|\+=|-=|:=|=)"[^"]*"'
    while IFS= read -r line; do
        case $line in '' | '#'*) continue ;; esac
        [[ $line =~ ^$pair(,\ $pair)*$ ]] || fail "not a udev rule line: $line"
    done <"$rule"
fi

load=$(grep 'ATTR{idProduct}=="0003"' "$rule")
for part in 'ACTION=="add"' 'ATTR{idVendor}=="2466"' "TEST==\"$firmware\"" \
    "RUN+=\"/sbin/fxload -t fx2lp -I $firmware -D \$env{DEVNAME}\""; do
    [[ $load == *"$part"* ]] || fail "the firmware rule lacks $part"
done
seat=$(grep 'ATTRS{idProduct}=="8003"' "$rule")
for part in 'SUBSYSTEM=="sound"' 'ATTRS{idVendor}=="2466"' 'TAG+="uaccess"'; do
    [[ $seat == *"$part"* ]] || fail "the sound device rule lacks $part"
done
[ "$failures" -eq 0 ] && echo "udev rule checked"
exit "$failures"
