#!/usr/bin/env bash
# Runs a fuzz target once over each input named, each in a process of its own with a limit on
# the processor time it may take (ulimit -t) and a much larger one on the clock. An input that
# spins is stopped by the first, one that waits on nothing by the second. Other work on the
# machine makes a sound input take longer on the clock, not more of the processor: a loaded
# machine does not fail it. Prints what each input took; fails at the first input that crashes
# or reaches a limit, naming it.
#
# Usage: replay-corpus.sh <processor seconds> <clock seconds> <program> [<option>...] -- <input>...
set -uo pipefail

if [[ $# -lt 5 ]]; then
    echo "usage: $0 <processor seconds> <clock seconds> <program> [<option>...] -- <input>..." >&2
    exit 2
fi
processor=$1
clock=$2
program=$3
shift 3
options=()
while [[ $# -gt 0 && $1 != -- ]]; do
    options+=("$1")
    shift
done
shift
if [[ $# -eq 0 ]]; then
    echo "no input given" >&2
    exit 2
fi

TIMEFORMAT="%R s on the clock, %U s + %S s of processor time"
for input in "$@"; do
    echo "== $input"
    # SIGXCPU at the processor limit, SIGKILL a little later for a program that would go on; no
    # core file: the input that failed is named below and kept where it is.
    time (ulimit -c 0 && ulimit -S -t "$processor" && ulimit -H -t $((processor + 5)) &&
        timeout --kill-after=10 "$clock" "$program" "${options[@]}" "$input")
    status=$?
    case $status in
    0) ;;
    152) # 128 + SIGXCPU
        echo "FAILED: $input took more than $processor s of processor time"
        exit 1
        ;;
    124) # timeout's own status
        echo "FAILED: $input took more than $clock s on the clock"
        exit 1
        ;;
    137) # 128 + SIGKILL: past either limit, it did not end when told
        echo "FAILED: $input was killed past its limit ($processor s of processor time," \
            "$clock s on the clock)"
        exit 1
        ;;
    *)
        echo "FAILED: $input ended with status $status"
        exit 1
        ;;
    esac
done
