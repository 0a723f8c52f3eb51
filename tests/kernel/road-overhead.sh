#!/bin/sh
# Inside the virtual machine: a message's time through the sequencer road against the raw road,
# side by side, for docs/performance.md. The same bank goes to the fake unit on hw:0,0 each
# round, every message waiting for the unit's reply: over the sequencer to client 16, and raw
# through hw:0,1 joined to it with aconnect. Prints each round's sends and the time a message
# takes on each road, then the median round's difference and the probe's reply time on each road.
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
presets=$(($(wc -c <"$bank") / 6487))
messages=$((presets * 34 + 1))
aconnect 16:0 17:0 && aconnect 17:0 16:0 || exit 1

now_us() { echo $(($(date +%s%N) / 1000)); }

send_us() { # port
  start=$(now_us)
  "$fake" --node "$unit" -- "$cli" send "$bank" --no-backup --port "$1" >/dev/null 2>&1 || return 1
  echo $(($(now_us) - start))
}

# The roads take turns, so that a load that comes and goes falls on both; the median round is
# told, each round's figures too.
round=1
: >rounds.txt
while [ "$round" -le "$rounds" ]; do
  raw=$(send_us hw:0,1) || exit 1
  sequencer=$(send_us 16:0) || exit 1
  raw_each=$((raw / messages)) sequencer_each=$((sequencer / messages))
  echo "round $round: raw road $((raw / 1000)) ms, $raw_each us a message; sequencer road $((sequencer / 1000)) ms, $sequencer_each us a message"
  echo "$((sequencer_each - raw_each)) $raw_each $sequencer_each" >>rounds.txt
  round=$((round + 1))
done
median=$(sort -n rounds.txt | sed -n "$(((rounds + 1) / 2))p")
difference=${median%% *} rest=${median#* }
raw_each=${rest%% *} sequencer_each=${rest#* }
echo "$messages messages a send; the median round: a message with its reply takes $raw_each us on the raw road, $sequencer_each us on the sequencer road: the sequencer road's overhead is $difference us a message"
for port in hw:0,1 16:0; do
  printf '%s ' "$port"
  "$fake" --node "$unit" --answer-bank 0 -- "$cli" probe --port "$port" 2>&1 | grep '^reply time'
done
