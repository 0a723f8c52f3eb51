#!/usr/bin/env bash
# Checks manual pages (plain or gzip) the way mandoc and man-db do; any complaint fails.
# Usage: check-manual.sh PAGE...
set -uo pipefail
failed=0
for page in "$@"; do
    # mandoc checks the section against the file name: keep it, without the .gz.
    scratch=$(mktemp -d)
    text=$scratch/$(basename "${page%.gz}")
    if [[ $page == *.gz ]]; then zcat "$page" >"$text"; else cat "$page" >"$text"; fi
    lint=$(mandoc -T lint "$text" 2>&1) || failed=1
    # man-db formats through groff; its warnings are what lintian reports too.
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$text" 2>&1 >/dev/null) ||
        failed=1
    rm -rf "$scratch"
    if [[ -n $lint || -n $warnings ]]; then
        failed=1
        printf '%s:\n%s\n%s\n' "$page" "${lint//$text/$page}" "${warnings//$text/$page}"
    fi
done
exit $failed
