#!/usr/bin/env bash
# Checks that every C++ file git knows of is as .clang-format shapes it, naming those that are
# not; with --fix, shapes them so.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [[ "${1:-}" == "--fix" ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
unshaped=()
for file in "${files[@]}"; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unshaped+=("$file")
done
if [[ ${#unshaped[@]} -gt 0 ]]; then
  echo "Not as .clang-format shapes them (make format mends them):" >&2
  printf '  %s\n' "${unshaped[@]}" >&2
  exit 1
fi
echo "${#files[@]} C++ files, all as .clang-format shapes them"
