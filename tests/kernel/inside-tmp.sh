#!/bin/sh
# Inside the virtual machine, run from a folder under the host's /tmp: the programs there start,
# the machine's own /tmp takes files, and a send over the sequencer reaches the fake unit on
# hw:0,0 byte for byte.
#   inside-tmp.sh CLI FAKE
set -u
cli=$1 fake=$2
unit=/dev/snd/midiC0D0
failures=0
. "$(dirname "$0")/checks.sh"

case "$PWD" in
/tmp/*) ;;
*) fail "the work folder is $PWD, not under /tmp" ;;
esac
scratch=$(mktemp /tmp/scratch.XXXXXX) || fail "the machine's /tmp takes no file"
rm -f "$scratch"

"$cli" ports >ports.out 2>ports.err
expect_status "ports" 0 $?
grep -q "^16:0	hw:0,0	" ports.out || fail "ports did not list 16:0 with hw:0,0: $(cat ports.out)"

"$fake" --answer-bank 0 --answer-out made.syx -- /bin/true
expect_status "the fake making a bank" 0 $?
head -c $((6487 * 2)) made.syx >two.syx
"$fake" --node "$unit" --received took.syx -- "$cli" send two.syx --no-backup --port 16:0 \
  >send.out 2>send.err
expect_status "send" 0 $?
expect_same "what the unit took" took.syx two.syx

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "run from under /tmp: every check passed"
