#!/bin/sh
# The converter's exit codes, run as a program: its whole report. Usage:
#   exit_codes.sh <ldcnv32 program> [<runner of Windows programs>]
# With a runner the paths are handed over as the Windows side sees them.
set -u
program=$1
runner=${2:-}
data=$(cd "$(dirname "$0")/data" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

path() {
    if [ -n "$runner" ]; then
        printf 'Z:%s' "$1" | tr / '\\'
    else
        printf '%s' "$1"
    fi
}

expect() {
    want=$1
    shift
    if [ -n "$runner" ]; then
        "$runner" "$program" "$@" >/dev/null 2>&1
    else
        "$program" "$@" >/dev/null 2>&1
    fi
    got=$?
    if [ "$got" != "$want" ]; then
        printf 'FAILED: ldcnv32 %s gave %s, expected %s\n' "$*" "$got" "$want"
        failed=1
    fi
}

cp "$data/book.ble" "$work/book.ble"
expect 0 "$(path "$work")/*.ble"
cmp -s "$work/book.ld" "$data/book.ld" || { echo "FAILED: book.ld differs"; failed=1; }

mkdir "$work/again"
cp "$data/book.ld" "$work/again/copy.ld"
expect 0 "$(path "$work/again")/copy.ld"
[ -f "$work/again/copy.ble" ] || { echo "FAILED: copy.ble missing"; failed=1; }

expect 4 "$(path "$work")/*.xyz"

cp "$data/notld2.ble" "$work/notld2.ble"
expect 255 "$(path "$work")/notld2.ble"
[ -e "$work/notld2.ld" ] && { echo "FAILED: a failed conversion left its output"; failed=1; }

mkdir "$work/held" "$work/held/book.ld"
cp "$data/book.ble" "$work/held/book.ble"
expect 3 "$(path "$work/held")/book.ble"

# A link to nothing matches but cannot be opened; the Windows side does
# not list it, and its unit tests hold a file open instead.
if [ -z "$runner" ]; then
    mkdir "$work/lost"
    ln -s "$work/lost/nothing" "$work/lost/gone.ble"
    expect 2 "$work/lost/gone.ble"
fi

[ "$failed" = 0 ] && echo "ldcnv32 exit codes: passed"
exit $failed
