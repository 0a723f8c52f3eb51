#!/bin/sh
# Inside the virtual machine: the real kestrune-cli through the kernel's sequencer to client 16,
# whose raw side, hw:0,0, the fake unit holds. Every message crosses the kernel's sequencer and
# snd-virmidi's coder both ways.
#   sequencer-road.sh CLI FAKE REALDATA_DIR PORT_WATCH
set -u
cli=$1 fake=$2 realdata=$3 watch=$4
unit=/dev/snd/midiC0D0
failures=0
. "$(dirname "$0")/checks.sh"

expect_grep() { # what, pattern, file
  grep -q -- "$2" "$3" || fail "$1: $3 holds: $(cat "$3")"
}

# The four virtual ports, each with its sequencer address and its raw port on one line.
"$cli" ports >ports.out 2>ports.err
expect_status "ports" 0 $?
for n in 0 1 2 3; do
  grep -q "^$((16 + n)):0	hw:0,$n	" ports.out ||
    fail "ports did not list $((16 + n)):0 with hw:0,$n: $(cat ports.out)"
done

# A real bank where the real dumps are here, else one the fake makes.
bank=$realdata/banks/V12_Bank_A.syx
if [ ! -f "$bank" ]; then
  "$fake" --answer-bank 0 --answer-out made.syx -- /bin/true
  bank=made.syx
fi

# Sent byte-exact with one message in flight: each reply held back a millisecond, and nothing
# more had come before it was written. The unit's record is the judge.
# The unit holds made-up banks: the send reads bank A back over the same road and keeps it first.
# The bank comes at 800 KB/s, as below (the sequencer's input pool takes no faster flow whole).
XDG_DATA_HOME=$PWD/data "$fake" --node "$unit" --memory 3 --memory-out . --received took.syx \
  --answer-piece 4096 --answer-pause-ms 5 --reply-delay-ms 1 --in-flight in-flight.txt -- \
  "$cli" send "$bank" --port 16:0 >send.out 2>send.err
expect_status "send" 0 $?
kept=$(ls -d "$PWD"/data/kestrune/backups/* 2>/dev/null)
[ -f "$kept/bank-A.syx" ] || fail "the send kept no bank A: $(cat send.out send.err)"
expect_grep "send" "What the unit held before is kept in $kept" send.out
expect_same "what the unit holds after the send" bank-A.syx "$bank"
expect_same "what the unit took" took.syx "$bank"
[ "$(cat in-flight.txt)" = 0 ] || fail "messages sent before a reply came: $(cat in-flight.txt)"
expect_grep "send" "the unit confirmed every message" send.out

# The dump comes at 800 KB/s, 4 KiB each 5 ms: below what full-speed USB MIDI carries (at most
# 19 packets of 48 MIDI bytes a millisecond), so no faster than a unit on USB can send it. The
# fake unpaced would write it at the emulated kernel's own speed, faster than any unit, and on
# the machine's one emulated processor that starves the reader beyond the sequencer's input pool.
"$fake" --node "$unit" --answer-bank 1 --answer-piece 4096 --answer-pause-ms 5 \
  --answer-out want-B.syx -- \
  "$cli" receive --bank B -o got-B.syx --port 16:0 --silence 2000 >receive.out 2>receive.err
expect_status "receive" 0 $?
expect_same "the backup" got-B.syx want-B.syx
expect_grep "receive" "Bank B received: 128 presets" receive.out

"$fake" --node "$unit" --error-at 40 -- "$cli" send "$bank" --no-backup --port 16:0 >error.out 2>error.err
expect_status "a unit that answers an error" 1 $?
expect_grep "the unit's error" "error 05" error.err

"$fake" --node "$unit" --silent -- "$cli" send "$bank" --no-backup --port 16:0 --timeout 1000 \
  >silent.out 2>silent.err
expect_status "a silent unit" 1 $?
expect_grep "silence" "did not answer the model query" silent.err

# The probe through the sequencer: only questions reach the unit, and the clock it sends comes
# as the sequencer's own events.
"$fake" --node "$unit" --firmware 10.04 --memory 1 --answer-piece 4096 --answer-pause-ms 5 \
  --clock-every-ms 50 --heartbeat-every-ms 200 --asked probe-asked.syx -- \
  "$cli" probe --port 16:0 >probe.out 2>probe.err
expect_status "probe" 0 $?
expect_grep "probe road" "^road: the ALSA sequencer, port 16:0$" probe.out
expect_grep "probe model" "^model: Axe-Fx II (03)$" probe.out
expect_grep "probe firmware" "^firmware: 10.04$" probe.out
grep -Eq "^unasked in [0-9.]+ s: ([2-9]|[1-9][0-9]+) tempo heartbeats, ([2-9]|[1-9][0-9]+) MIDI clock ticks$" \
  probe.out || fail "probe unasked: $(cat probe.out)"
expect_grep "probe bank" "^bank A dump: 128 presets, 830336 bytes in " probe.out
expect_grep "probe system data" "^system data: 128 preset-shaped slots numbered 03 xx, 830336 bytes" probe.out
expect_grep "probe session end" "^edit session end (function 42): answered 64 42 00$" probe.out
model_query() { printf '\360\000\001\164\177\000\172\367'; }
{
  model_query; model_query; model_query; model_query; model_query
  printf '\360\000\001\164\003\010\016\367'
  model_query
  printf '\360\000\001\164\003\034\000\032\367'
  model_query
  printf '\360\000\001\164\003\034\003\031\367'
  printf '\360\000\001\164\003\102\104\367'
} >probe-wanted.syx
expect_same "what the probe asked" probe-asked.syx probe-wanted.syx

# The system data goes back through the sequencer message by message, each confirmed before the
# next goes, after the unit's own (changed since the backup) was read back and kept; the unit
# then holds the backup's byte for byte.
rm -rf system-backup system-data cabs-after cab-data
mkdir -p system-backup
"$fake" --memory 1 --system-out system-backup/system.syx -- /bin/true
XDG_DATA_HOME=$PWD/system-data "$fake" --node "$unit" --memory 1 --system-changed \
  --system-out system-after.syx --answer-piece 4096 --answer-pause-ms 5 --reply-delay-ms 1 \
  --in-flight system-in-flight.txt -- \
  "$cli" restore system-backup --system --port 16:0 >system.out 2>system.err
expect_status "restore --system" 0 $?
expect_same "the system data the unit holds after the restore" system-after.syx \
  system-backup/system.syx
[ "$(cat system-in-flight.txt)" = 0 ] ||
  fail "system data messages sent before a reply came: $(cat system-in-flight.txt)"
kept_system=$(ls -d "$PWD"/system-data/kestrune/backups/*/system.syx 2>/dev/null)
[ -f "$kept_system" ] || fail "the restore kept no system data: $(cat system.out system.err)"
cmp -s "$kept_system" system-backup/system.syx &&
  fail "the kept system data is the backup's, not what the unit held"

# A user cab sent to user cab 6 through the sequencer: the cab the slot held read back with
# function 19 and kept first, then every message confirmed; the unit holds the cab with its
# header (slot byte and check byte) rewritten for cab 6 and every other byte as in the file.
cab=$realdata/other/FreakIR.syx
if [ -f "$cab" ]; then
  mkdir -p cabs-after
  XDG_DATA_HOME=$PWD/cab-data "$fake" --node "$unit" --cabs 10 --made-up-cab 6 --cabs-out cabs-after -- \
    "$cli" send "$cab" --cab 6 --port 16:0 >cab.out 2>cab.err
  expect_status "send --cab 6" 0 $?
  [ "$(cmp -l "$cab" cabs-after/cab-006.syx | wc -l)" = 2 ] ||
    fail "user cab 6 differs from the file in more than its slot and check byte"
  [ "$(od -An -tx1 -j6 -N1 cabs-after/cab-006.syx | tr -d ' ')" = 05 ] ||
    fail "user cab 6 is not numbered 05"
  ls "$PWD"/cab-data/kestrune/backups/*/cabs/cab-006.syx >/dev/null 2>&1 ||
    fail "the cab that user cab 6 held was not kept: $(cat cab.out cab.err)"
else
  echo "skipped the cab send: no real dumps at $realdata"
fi

# Another program holds hw:0,0's other raw substreams (snd-virmidi gives each port 16) before
# the fake takes the last: the raw road names the holder, the sequencer road still sends.
bash -c 'for i in $(seq 15); do exec {fd}<>/dev/snd/midiC0D0; done; exec sleep 600' \
  2>/dev/null &
holder=$!
# The holder has every substream once it has become sleep.
for _ in $(seq 600); do
  [ "$(cat "/proc/$holder/comm" 2>/dev/null)" = sleep ] && break
  sleep 0.1
done
two=$(mktemp -p . two.XXXXXX)
head -c $((6487 * 2)) "$bank" >"$two"
"$fake" --node "$unit" -- "$cli" send "$two" --no-backup --port hw:0,0 >busy.out 2>busy.err
expect_status "a raw port another program holds" 1 $?
expect_grep "the holder named" "hw:0,0 is in use by sleep (process $holder)" busy.err
"$fake" --node "$unit" --received took-two.syx -- "$cli" send "$two" --no-backup --port 16:0 \
  >beside.out 2>beside.err
expect_status "the sequencer road beside a raw holder" 0 $?
expect_same "what the unit took beside the holder" took-two.syx "$two"
kill "$holder"
wait "$holder" 2>/dev/null

# A client that comes is announced to the watch the app's Device menu keeps.
"$watch" 10000 >watch.out 2>&1 &
watcher=$!
for _ in 1 2 3 4 5 6 7 8 9 10; do
  grep -q watching watch.out && break
  sleep 0.5
done
aseqdump -p 16:0 >/dev/null 2>&1 &
dumper=$!
wait "$watcher"
expect_status "the port watch" 0 $?
kill "$dumper" 2>/dev/null
expect_grep "the port watch" "announced" watch.out

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "sequencer road through the kernel: every check passed"
