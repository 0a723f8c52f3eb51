#!/bin/sh
# Inside the virtual machine: a message's time through the sequencer road against the raw road,
# side by side, for docs/performance.md. The same bank goes to the fake unit on hw:0,0 each
# round, every message waiting for the unit's reply: over the sequencer to client 16, and raw
# through hw:0,1 joined to it with aconnect. Prints the milliseconds of each send and the time a
# message takes on each road.
#   road-overhead.sh CLI FAKE REALDATA_DIR [ROUNDS]
set -u
cli=$1 fake=$2 realdata=$3 rounds=${4:-3}
unit=/dev/snd/midiC0D0

bank=$realdata/banks/V12_Bank_A.syx
if [ ! -f "$bank" ]; then
  "$fake" --answer-bank 0 --answer-out made.syx -- /bin/true
  bank=made.syx
fi
# Every preset is 34 messages; the model query comes first.
messages=$(($(wc -c <"$bank") / 6487 * 34 + 1))
aconnect 16:0 17:0 && aconnect 17:0 16:0 || exit 1

now_us() { echo $(($(date +%s%N) / 1000)); }

send_us() { # port
  start=$(now_us)
  "$fake" --node "$unit" -- "$cli" send "$bank" --port "$1" >/dev/null 2>&1 || return 1
  echo $(($(now_us) - start))
}

round=1
raw_total=0 sequencer_total=0
while [ "$round" -le "$rounds" ]; do
  raw=$(send_us hw:0,1) || exit 1
  sequencer=$(send_us 16:0) || exit 1
  echo "round $round: raw road $((raw / 1000)) ms, sequencer road $((sequencer / 1000)) ms"
  raw_total=$((raw_total + raw)) sequencer_total=$((sequencer_total + sequencer))
  round=$((round + 1))
done
raw_each=$((raw_total / rounds / messages))
sequencer_each=$((sequencer_total / rounds / messages))
echo "$messages messages a send; a message with its reply: raw road $raw_each us, sequencer road $sequencer_each us, difference $((sequencer_each - raw_each)) us"
"$fake" --node "$unit" --answer-bank 0 -- "$cli" probe --port hw:0,1 2>&1 | grep '^reply time'
"$fake" --node "$unit" --answer-bank 0 -- "$cli" probe --port 16:0 2>&1 | grep '^reply time'
