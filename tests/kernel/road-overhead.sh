#!/bin/sh
# Inside the virtual machine: a message's cost through the sequencer road against the raw road,
# side by side, for docs/performance.md. The same bank goes to the fake unit on hw:0,0 each
# round, every message waiting for the unit's reply: over the sequencer to client 16, and raw
# through hw:0,1 joined to it with aconnect. Prints each round's sends with the time, the CPU time
# (user and system) and, in a run of its own under strace -f -c, the system calls a message
# takes on each road; then the median round and the ratios of the sequencer road to the raw road,
# and the probe's reply time on each road.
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
ticks=$(getconf CLK_TCK)

now_us() { echo $(($(date +%s%N) / 1000)); }

# One send on that port: its time and the CPU time of kestrune-cli, threads included, in us
# ("wall user system"). A shell between the fake and the program waits for it and reads its own
# /proc stat, whose fields 16 and 17 are the CPU time of the children it waited for.
send_once() { # port
  start=$(now_us)
  "$fake" --node "$unit" -- /bin/sh -c \
    '"$@" >/dev/null 2>&1 || exit 1; set -- $(cat /proc/$$/stat); echo "${16} ${17}" >cpu.txt' \
    sh "$cli" send "$bank" --no-backup --port "$1" || return 1
  wall=$(($(now_us) - start))
  read -r user system <cpu.txt
  echo "$wall $((user * 1000000 / ticks)) $((system * 1000000 / ticks))"
}

# The system calls of one send on that port, every thread's, by strace -f -c; the table, most
# made first, is kept in strace-PORT.txt.
syscalls_once() { # port
  table=strace-$(echo "$1" | tr ':,' '--').txt
  "$fake" --node "$unit" -- "$strace" -f -c -S calls -o "$table" "$cli" send "$bank" --no-backup \
    --port "$1" >/dev/null 2>&1 || return 1
  awk '$NF == "total" { print $4 }' "$table"
}

# The roads take turns, so that a load that comes and goes falls on both; the median round (by
# the sequencer road's CPU time against the raw road's) is told, each round's figures too.
round=1
: >rounds.txt
while [ "$round" -le "$rounds" ]; do
  raw=$(send_once hw:0,1) || exit 1
  sequencer=$(send_once 16:0) || exit 1
  set -- $raw
  raw_wall=$1 raw_user=$2 raw_system=$3
  set -- $sequencer
  seq_wall=$1 seq_user=$2 seq_system=$3
  echo "round $round: raw road $((raw_wall / messages)) us a message (CPU $((raw_user / messages)) us user, $((raw_system / messages)) us system); sequencer road $((seq_wall / messages)) us (CPU $((seq_user / messages)) us user, $((seq_system / messages)) us system)"
  raw_cpu=$((raw_user + raw_system)) seq_cpu=$((seq_user + seq_system))
  echo "$((seq_cpu * 1000 / raw_cpu)) $raw_wall $raw_user $raw_system $seq_wall $seq_user $seq_system" >>rounds.txt
  round=$((round + 1))
done
set -- $(sort -n rounds.txt | sed -n "$(((rounds + 1) / 2))p")
ratio=$1 raw_wall=$2 raw_user=$3 raw_system=$4 seq_wall=$5 seq_user=$6 seq_system=$7
each() { awk -v a="$1" -v m="$messages" 'BEGIN { printf "%.1f", a / m }'; }
ratio_of() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "$messages messages a send; the median round, a message with its reply:"
echo "  raw road:       $(each "$raw_wall") us, CPU $(each "$raw_user") us user + $(each "$raw_system") us system"
echo "  sequencer road: $(each "$seq_wall") us, CPU $(each "$seq_user") us user + $(each "$seq_system") us system"
echo "  sequencer / raw: time $(ratio_of "$seq_wall" "$raw_wall"), CPU $(ratio_of $((seq_user + seq_system)) $((raw_user + raw_system)))"

# The fake runs its program by path.
if strace=$(command -v strace); then
  raw_calls=$(syscalls_once hw:0,1) || exit 1
  seq_calls=$(syscalls_once 16:0) || exit 1
  echo "system calls (strace -f -c, one send each): raw road $raw_calls, $(each "$raw_calls") a message; sequencer road $seq_calls, $(each "$seq_calls") a message; sequencer / raw $(ratio_of "$seq_calls" "$raw_calls")"
  for table in strace-hw-0-1.txt strace-16-0.txt; do
    echo "the most made on ${table#strace-}:"
    sed -n '3,9p' "$table"
  done
else
  echo "system calls: strace is not on this machine"
fi
for port in hw:0,1 16:0; do
  printf '%s ' "$port"
  "$fake" --node "$unit" --answer-bank 0 -- "$cli" probe --port "$port" 2>&1 | grep '^reply time'
done
