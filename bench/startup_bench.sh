#!/usr/bin/env bash
# corvel-host's start-up: a run that makes the story Target of an empty file and ends, with both
# plug-ins loaded, and the same run drawing its one page to PDF. Prints each run's processor time
# (the best of five taken in turns), the shared libraries each loads, and, when valgrind is
# installed, the instructions of the start-up run under callgrind (the dynamic linker's work
# included). Usage: startup_bench.sh BUILD_FOLDER
set -euo pipefail
build=$1
host=$(realpath "$build/corvel-host")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/empty.txt"
start=("$host" --no-progress story Target "$work/empty.txt")
draw=("${start[@]}" pdf "$work/page.pdf")

read -r started drawn < <(/usr/bin/python3 bench/processor_times.py -- "${start[@]}" -- "${draw[@]}")
# libraries RUN...: the shared libraries the run initialises, the program's own included.
libraries() { LD_DEBUG=files "$@" 2>&1 >/dev/null | grep -c 'calling init:'; }
echo "start-up: corvel-host story Target (empty): $started s of processor time, $(libraries "${start[@]}") libraries"
echo "start-up: the same and pdf of its page: $drawn s of processor time, $(libraries "${draw[@]}") libraries"
if command -v valgrind >/dev/null; then
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "${start[@]}" >/dev/null 2>&1
    instructions=$(sed -n 's/^summary: //p' "$work/callgrind.out")
    /usr/bin/python3 -c "print(f'start-up: {$instructions / 1e6:.1f} M instructions (callgrind)')"
fi
