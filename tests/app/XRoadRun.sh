#!/usr/bin/env bash
# The whole road, driven from outside with X events as a user would, on the X display it is given
# (run under xvfb-run): a folder of presets dragged from another X client onto the main window,
# OK in the Reorder dialog, a name typed in the save dialog, Yes to the send, the preview's
# "Send 3 Changed Presets". Then what the fake unit holds, what it took and what the send kept.
#   XRoadRun.sh APP_PROGRAM DRAG_SOURCE_PROGRAM WORK_FOLDER
# On a failure the screen is photographed first (WORK_FOLDER/failure.png) and the step named.
set -u

app_program=$1
drag_program=$2
work=$3

rm -rf "$work"
mkdir -p "$work"
export XDG_DATA_HOME=$work/data
export QT_QPA_PLATFORM=xcb
preset_bytes=6487

step=""
pids=()

stop_programs() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null
  done
  pids=()
}
trap stop_programs EXIT

# A program that ended and was waited for: its number is no longer ours to signal.
forget() {
  local pid left=()
  for pid in "${pids[@]}"; do
    [[ "$pid" == "$1" ]] || left+=("$pid")
  done
  pids=("${left[@]}")
}

fail() {
  import -window root "$work/failure.png" 2>/dev/null
  echo "FAILED at step \"$step\": $*"
  echo "(screens: $work/*.png)"
  for log in "$work"/*.log; do
    echo "--- $log"
    tail -n 20 "$log"
  done
  exit 1
}

begin() {
  step=$1
  echo "$(date +%T.%N | cut -c1-12) step: $step"
}

# wait_until SECONDS COMMAND...: true once the command succeeds, false when the time is up.
wait_until() {
  local tries=$(($1 * 10))
  shift
  while ((tries-- > 0)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The visible window whose title matches the pattern, waited for (at most 30 s). A search that
# meets a window going away fails with an X error: it is tried again.
window_named() {
  local found tries=300
  while ((tries-- > 0)); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
    if [[ -n "$found" ]]; then
      echo "$found"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Brings the window in front with the keyboard's focus.
activate() {
  xdotool windowactivate --sync "$1" >/dev/null 2>&1 || fail "could not activate window $1"
  sleep 0.3
}

# The middle of a window on the screen, as "X Y".
middle_of() {
  local X=0 Y=0 WIDTH=0 HEIGHT=0
  eval "$(xdotool getwindowgeometry --shell "$1" | grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$')"
  echo "$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"
}

gone() {
  ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1
}

ended() {
  ! kill -0 "$1" 2>/dev/null
}

begin "start the window manager"
openbox --startup "touch $work/openbox-up" >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_until 20 test -e "$work/openbox-up" || fail "openbox did not start"

begin "start the app"
"$app_program" "$work" >"$work/app.log" 2>&1 &
app_pid=$!
pids+=("$app_pid")
main=$(window_named '^Kestrune [0-9]')
[[ -n "$main" ]] || fail "the main window did not show"
[[ -e "$work/presets/127.syx" ]] || fail "the app did not write the folder to drop"

begin "start the drag source"
"$drag_program" "$work/presets" >"$work/drag-source.log" 2>&1 &
pids+=($!)
source_window=$(window_named '^Presets to drag$')
[[ -n "$source_window" ]] || fail "the drag source did not show"
xdotool windowmove --sync "$main" 40 40
xdotool windowmove --sync "$source_window" 900 400
sleep 0.5

begin "drag the folder onto the main window"
read -r from_x from_y <<<"$(middle_of "$source_window")"
read -r to_x to_y <<<"$(middle_of "$main")"
xdotool mousemove --sync "$from_x" "$from_y"
sleep 0.3
xdotool mousedown 1
sleep 0.3
for i in $(seq 1 20); do
  xdotool mousemove "$((from_x + (to_x - from_x) * i / 20))" "$((from_y + (to_y - from_y) * i / 20))"
  sleep 0.05
done
sleep 0.3
xdotool mouseup 1

begin "press OK in the Reorder dialog"
reorder=$(window_named '^Reorder your presets$')
[[ -n "$reorder" ]] || fail "the Reorder dialog did not show"
wait_until 10 grep -q "drag ended: dropped" "$work/drag-source.log" ||
  fail "the drag source does not say the drop was taken"
activate "$reorder"
xdotool key Return
wait_until 20 gone '^Reorder your presets$' || fail "the Reorder dialog did not close"

begin "type the bank's name in the save dialog"
save=$(window_named '^Save As$')
[[ -n "$save" ]] || fail "the save dialog did not show"
activate "$save"
xdotool key ctrl+a
xdotool type --delay 60 live
sleep 0.3
xdotool key Return
wait_until 20 gone '^Save As$' || fail "the save dialog did not close"

begin "answer Yes to sending the bank"
question=$(window_named '^Kestrune$')
[[ -n "$question" ]] || fail "the question to send did not show"
bank=$work/presets/live.syx
[[ -e "$bank" ]] || fail "no bank saved as $bank"
activate "$question"
xdotool key alt+y

begin "look at the send's preview"
preview=$(window_named '^Send to the Unit$')
[[ -n "$preview" ]] || fail "the send's preview did not show"
wait_until 20 test -e "$work/preview.txt" || fail "the app did not say what the preview shows"
expected_preview="3 of 128 presets change
$bank
buttons: Send 3 Changed Presets | Send All | Cancel
marked: A005 A017 A100"
[[ "$(cat "$work/preview.txt")" == "$expected_preview" ]] ||
  fail "the preview shows: $(cat "$work/preview.txt")"
sleep 0.5
import -window root "$work/send-preview.png" || fail "no screenshot of the preview"

begin "press Send 3 Changed Presets"
activate "$preview"
xdotool key Return
wait_until 30 gone '^Send to the Unit$' || fail "the preview did not close"

begin "let the app write what it ends with"
touch "$work/write-results"
wait_until 60 test -e "$work/results/done" || fail "the app did not write its results"
import -window root "$work/after-send.png" || fail "no screenshot after the send"

begin "click Open Folder below the status line"
[[ -e "$work/results/folder-button.txt" ]] || fail "no Open Folder button shows"
read -r button_x button_y <"$work/results/folder-button.txt"
xdotool mousemove "$button_x" "$button_y"
sleep 0.3
xdotool click 1
wait_until 10 test -e "$work/opened.txt" || fail "the click opened no folder"

begin "quit the app with Ctrl+Q"
activate "$main"
xdotool key ctrl+q
wait_until 20 ended "$app_pid" || fail "the app did not end"
wait "$app_pid"
app_exit=$?
forget "$app_pid"
[[ $app_exit -eq 0 ]] || fail "the app ended with $app_exit"

begin "check what the unit holds"
cmp "$work/results/unit-bank-A.syx" "$bank" || fail "the unit's bank A is not the saved bank"

begin "check what the unit took"
received=$(stat -c %s "$work/results/dumps-received.syx")
((received == 3 * preset_bytes)) || fail "the unit took $received bytes, not 3 presets"
for slot in 5 17 100; do
  tail -c +$((slot * preset_bytes + 1)) "$bank" | head -c "$preset_bytes"
done >"$work/changed-presets.syx"
cmp "$work/results/dumps-received.syx" "$work/changed-presets.syx" ||
  fail "the unit took other presets than the bank's slots 5, 17 and 100"

begin "check what the send kept"
kept=("$XDG_DATA_HOME"/kestrune/backups/*/bank-A.syx)
if ((${#kept[@]} != 1)) || [[ ! -e "${kept[0]}" ]]; then
  fail "not one kept bank A: ${kept[*]}"
fi
cmp "${kept[0]}" "$work/unit-bank-A-before.syx" || fail "the kept bank A is not what the unit held"

begin "read the status line"
status=$(cat "$work/results/status.txt")
expected_status="Bank saved to $bank
3 presets sent; the unit confirmed every message. The other 125 presets of the \
file were on the unit already and were not sent again. What the unit held before is kept in \
$(dirname "${kept[0]}")."
[[ "$status" == "$expected_status" ]] || fail "the status line says: $status"

begin "check the folder Open Folder opened"
[[ "$(cat "$work/opened.txt")" == "$(dirname "${kept[0]}")" ]] ||
  fail "the button opened $(cat "$work/opened.txt"), not the kept folder"

echo "the whole road went through (preview: $work/send-preview.png)"
