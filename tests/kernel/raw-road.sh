#!/bin/sh
# Inside the virtual machine: the real kestrune-cli against the fake unit on the raw side of
# hw:0,0, reached through the kernel by the raw road: hw:0,1 joined to it with aconnect, so every
# byte passes the kernel's raw MIDI and sequencer code both ways.
#   raw-road.sh CLI FAKE REALDATA_DIR
set -u
cli=$1 fake=$2 realdata=$3
unit=/dev/snd/midiC0D0
failures=0
. "$(dirname "$0")/checks.sh"

# The ports: the four virtual ports, each a raw port.
"$cli" ports >ports.out 2>ports.err
expect_status "ports" 0 $?
raw_ports=$(grep -c 'hw:0,[0-3]' ports.out)
[ "$raw_ports" -eq 4 ] || fail "ports listed $raw_ports of the four virtual raw ports: $(cat ports.out)"

aconnect 16:0 17:0 && aconnect 17:0 16:0 || fail "aconnect could not join the two ports"

# A bank to send: a real one where the real dumps are here, else one the fake makes.
bank=$realdata/banks/V12_Bank_A.syx
if [ ! -f "$bank" ]; then
  "$fake" --answer-bank 0 --answer-out made.syx -- /bin/true
  bank=made.syx
fi

"$fake" --node "$unit" --received took.syx -- "$cli" send "$bank" --no-backup --port hw:0,1 >send.out 2>send.err
expect_status "send" 0 $?
expect_same "what the unit took" took.syx "$bank"
grep -q "the unit confirmed every message" send.out || fail "send said: $(cat send.out send.err)"

"$fake" --node "$unit" --answer-bank 1 --answer-out want-B.syx -- \
  "$cli" receive --bank B -o got-B.syx --port hw:0,1 --silence 2000 >receive.out 2>receive.err
expect_status "receive" 0 $?
expect_same "the backup" got-B.syx want-B.syx

"$fake" --node "$unit" --error-at 40 -- "$cli" send "$bank" --no-backup --port hw:0,1 >error.out 2>error.err
expect_status "a unit that answers an error" 1 $?
grep -q "error 05" error.err || fail "the unit's error was told as: $(cat error.err)"

"$fake" --node "$unit" --silent -- "$cli" send "$bank" --no-backup --port hw:0,1 --timeout 1000 \
  >silent.out 2>silent.err
expect_status "a silent unit" 1 $?
grep -q "did not answer the model query" silent.err || fail "silence was told as: $(cat silent.err)"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "raw road through the kernel: every check passed"
