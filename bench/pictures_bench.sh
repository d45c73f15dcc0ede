#!/usr/bin/env bash
# corvel-host imports a catalog with a picture per record: each record's picture is one of ten
# PNG files named relative to the document's folder, three and then eight folders deep. For
# 10,000 and 100,000 records it prints the records per second of processor time (the best of five
# runs taken in turns, which a loaded machine disturbs less than the clock), the peak memory, the
# minor page faults a record (the run's, and what a record adds between the two counts) and the
# memory a record adds, and (when strace is installed) the system calls and the file-system
# calls a record makes. Usage: pictures_bench.sh BUILD_FOLDER
set -euo pipefail
build=$1
host=$(realpath "$build/corvel-host")
times=$(realpath "$(dirname "$0")/processor_times.py")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" "$(dirname "$0")/../docs/examples/corvel-host/pictures/hammer.png" <<'PY'
import os, sys
folder = sys.argv[1]
png = open(sys.argv[2], "rb").read()
with open(f"{folder}/prototype.txt", "w", encoding="utf-8") as f:
    f.write('\u00abfields name, picture\u00bb\u00abput name\u00bb: \u00abput xpresstagged '
            '"<&pb(72,72,,,,,,,,,,,,,,,," & quote & picture & quote & ")>"\u00bb\n')
open(f"{folder}/empty.txt", "w").close()
for depth in (3, 8):
    path = "/".join(f"d{depth}_{n}" for n in range(depth))
    os.makedirs(f"{folder}/{path}")
    for n in range(10):
        with open(f"{folder}/{path}/p{n}.png", "wb") as f:
            f.write(png)
    for count in (10000, 100000):
        with open(f"{folder}/records_{depth}_{count}.csv", "w") as f:
            f.write("".join(f"Item {n},{path}/p{n % 10}.png\n" for n in range(1, count + 1)))
PY

cd "$work"
for depth in 3 8; do
    # Processor time, the best of five runs of each count taken in turns.
    commands=()
    for records in 10000 100000; do
        commands+=(-- --stdout="out_$records" "$host" --no-progress story Prototype prototype.txt
            story Target empty.txt import Target Prototype "records_${depth}_$records.csv")
    done
    {
        read -r small large
        read -r small_peak large_peak
        read -r small_faults large_faults
    } < <(/usr/bin/python3 "$times" --peaks --faults "${commands[@]}")
    for records in 10000 100000; do
        grep -q "^import: $records records$" "out_$records" || { echo "corvel-host: $(cat "out_$records")"; exit 1; }
    done
    /usr/bin/python3 - "$depth" "$small" "$large" "$small_peak" "$large_peak" "$small_faults" "$large_faults" <<'PY'
import sys
depth = sys.argv[1]
small, large = map(float, sys.argv[2:4])
small_peak, large_peak, small_faults, large_faults = map(int, sys.argv[4:8])
for records, seconds, peak, faults in ((10000, small, small_peak, small_faults),
                                       (100000, large, large_peak, large_faults)):
    print(f"pictures {depth} folders deep: {records} records, processor {seconds:.2f} s, "
          f"{records / max(seconds, 0.001):.0f} records/s (start, import, tear-down); peak memory {peak / 1024:.1f} MB; "
          f"{faults / records:.2f} minor page faults a record")
print(f"pictures {depth} folders deep: {(large_peak - small_peak) * 1024 / 90000 / 1000:.2f} KB and "
      f"{(large_faults - small_faults) / 90000:.2f} minor page faults a record from 10,000 to 100,000 records")
PY
    if command -v strace >/dev/null; then
        # The calls of a run without the import are taken away, leaving the import's own.
        strace -f -c -o calls_import "$host" --no-progress story Prototype prototype.txt story Target empty.txt \
            import Target Prototype "records_${depth}_10000.csv" >/dev/null 2>&1
        strace -f -c -o calls_none "$host" --no-progress story Prototype prototype.txt story Target empty.txt \
            >/dev/null 2>&1
        /usr/bin/python3 - calls_import calls_none 10000 "$depth" <<'PY'
import re, sys
# Calls that name or open a file, or read a folder or a file's status.
FILES = {"stat", "lstat", "newfstatat", "statx", "fstat", "access", "faccessat", "faccessat2", "openat",
         "open", "close", "readlink", "readlinkat", "getdents64", "getcwd"}
def counts(path):
    rows = {}
    for line in open(path):
        fields = line.split()
        if len(fields) >= 5 and re.match(r"^[\d.]+$", fields[0]) and fields[-1] != "total":
            rows[fields[-1]] = int(fields[3])
    return rows
with_import, without = counts(sys.argv[1]), counts(sys.argv[2])
records, depth = int(sys.argv[3]), sys.argv[4]
every = sum(with_import.values()) - sum(without.values())
files = sum(n for name, n in with_import.items() if name in FILES) - sum(
    n for name, n in without.items() if name in FILES)
print(f"pictures {depth} folders deep: {every / records:.1f} system calls a record, "
      f"{files / records:.1f} of them on files and folders")
PY
    fi
done
