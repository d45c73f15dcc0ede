#!/usr/bin/env bash
# Reads a 100,000 x 10 workbook written by libxlsxwriter with Corvel's workbook reader and with
# xlsx2csv, then prints both rates, their ratio and the peak memory of each. The argument is
# the configured benchmark build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1

cmake --build "$build" --target workbook_bench -j 4 >/dev/null
data=/tmp/corvel_bench_100000x10.xlsx
"$build/bench/workbook_bench" --generate "$data" 100000

corvel=$("$build/bench/workbook_bench" "$data")
echo "$corvel"
other=$(python3 - "$data" <<'PY'
import resource, subprocess, sys, time
path = sys.argv[1]
start = time.perf_counter()
subprocess.run(["xlsx2csv", path, "/tmp/corvel_bench_xlsx2csv.csv"], check=True)
seconds = time.perf_counter() - start
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
cells = 100000 * 10
print(f"xlsx2csv: {cells} cells, {seconds:.2f} s, {cells / seconds:.0f} cells/s, peak {peak:.0f} MiB")
PY
)
echo "$other"

corvel_rate=$(sed -E 's/.* ([0-9.]+) cells\/s.*/\1/' <<<"$corvel")
other_rate=$(sed -E 's/.* ([0-9.]+) cells\/s.*/\1/' <<<"$other")
python3 -c "print(f'ratio: {float($corvel_rate) / float($other_rate):.1f}x xlsx2csv')"
