#!/usr/bin/env bash
# Sources the bash completion of kestrune-cli the way bash-completion does and checks what Tab
# offers for a table of command lines. Usage: completion-test.sh COMPLETION_FILE
set -uo pipefail
completion=$1

# shellcheck source=/dev/null
source /usr/share/bash-completion/bash_completion || {
    echo "bash-completion is not installed" >&2
    exit 1
}
# shellcheck source=/dev/null
source "$completion"

# A scratch folder to complete file names in: presets, a bank, a text file, subfolders.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/Clean" "$scratch/-odd folder"
touch "$scratch/bank.syx" "$scratch/Clean/Glass.syx" "$scratch/notes.txt"
cd "$scratch" || exit 1

# What Tab offers at the end of LINE, sorted, one a line.
offers() {
    local line=$1
    COMP_LINE=$line
    COMP_POINT=${#line}
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _kestrune_cli kestrune-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort
}

# clang-format off
# line typed before Tab                 | what must be offered, space-separated
cases=(
    "kestrune-cli "                       "|backup build compare extract info list ports probe receive rename restore send"
    "kestrune-cli bu"                     "|build"
    "kestrune-cli compare bank.syx "      "|-odd folder bank.syx Clean"
    "kestrune-cli compare bank.syx --s"   "|--silence"
    "kestrune-cli backup -o "             "|-odd folder Clean"
    "kestrune-cli --v"                    "|--version"
    "kestrune-cli build --f"              "|--first-128 --force"
    "kestrune-cli build Clean --bank "    "|A B C D E F"
    "kestrune-cli build --no"             "|--no-fill"
    "kestrune-cli build "                 "|-odd folder Clean"
    "kestrune-cli build Clean -o "        "|-odd folder bank.syx Clean"
    "kestrune-cli extract bank.syx -o "   "|-odd folder Clean"
    "kestrune-cli info "                  "|-odd folder bank.syx Clean"
    "kestrune-cli info --"                "|-- --csv --help"
    "kestrune-cli rename "                "|-odd folder bank.syx Clean"
    "kestrune-cli rename bank.syx "       "|"
    "kestrune-cli rename bank.syx X -o "  "|-odd folder bank.syx Clean"
    "kestrune-cli rename --f"             "|--force"
    "kestrune-cli receive --s"            "|--silence --system"
    "kestrune-cli send bank.syx --p"      "|--pace --port"
    "kestrune-cli send bank.syx --n"      "|--no-backup"
    "kestrune-cli send cab.syx --s"       "|--scratchpad --silence --slot"
    "kestrune-cli send cab.syx --scratchpad " "|1 2 3 4"
    "kestrune-cli send cab.syx --cab "    "|"
    "kestrune-cli receive --c"            "|--cab"
    "kestrune-cli backup --c"             "|--cabs"
    "kestrune-cli restore "               "|-odd folder Clean"
    "kestrune-cli probe --"               "|-- --help --port --timeout"
    "kestrune-cli send bank.syx --pace "  "|"
    "kestrune-cli list -- -"              "|-odd folder"
    "kestrune-cli list --"                "|-- --help"
)
# clang-format on

failed=0
passed=0
for ((i = 0; i < ${#cases[@]}; i += 2)); do
    line=${cases[i]}
    expected=${cases[i + 1]#|}
    wanted=""
    # Entries are split on the spaces between them; "-odd folder" is the one name with a space.
    expected=${expected//-odd folder/-odd@folder}
    for word in $expected; do wanted+="${word//@/ }"$'\n'; done
    wanted=$(printf '%s' "$wanted" | sort)
    got=$(offers "$line")
    if [[ $got == "$wanted" ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAIL: "%s<Tab>"\n  expected: %s\n  got:      %s\n' "$line" \
            "$(echo "$wanted" | paste -sd'|')" "$(echo "$got" | paste -sd'|')"
    fi
done
echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
