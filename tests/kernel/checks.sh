# The checks the scripts run inside the virtual machine share; sourced, after `failures=0`.
# What a run before left in the work folder: a backup's name taken would refuse the next one.
rm -f ./*.syx ./*.out ./*.err ./*.txt ./two.*
rm -rf ./data

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

expect_status() { # what, wanted, got
  [ "$3" -eq "$2" ] || fail "$1: exit status $3, wanted $2"
}

expect_same() { # what, got file, wanted file
  cmp -s "$2" "$3" || fail "$1: $2 is not byte for byte $3"
}
