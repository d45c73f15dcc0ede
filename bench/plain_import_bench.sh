#!/usr/bin/env bash
# corvel-host imports a plain ten-field catalog (puts and an if, no formatting) over 100,000
# generated records and writes the story as text; a Python csv loop writes the same text from
# the same file, and so does mlr when it is installed. Prints each one's processor time (the best
# of five runs taken in turns), the ratio to the Python loop, the minor page faults of corvel-host
# and of the loop and their ratio, and whether the texts are equal. Then corvel-host imports
# 300,000 such records and writes their text: its peak memory.
# Usage: plain_import_bench.sh BUILD_FOLDER
set -euo pipefail
build=$1
host=$(realpath "$build/corvel-host")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
records=100000

/usr/bin/python3 - "$work" "$records" <<'PY'
import sys
folder, count = sys.argv[1], int(sys.argv[2])
with open(f"{folder}/prototype.txt", "w", encoding="utf-8") as f:
    f.write('\u00abfields code, name, category, price, sizes, instock, description, unit, section, note\u00bb'
            '\u00abput name\u00bb \u00abput code\u00bb\n'
            '\u00abput category\u00bb, $\u00abput price\u00bb per \u00abput unit\u00bb'
            '\u00abif instock = "no" then\u00bb (sold out)\u00abend if\u00bb\n'
            'Sizes: \u00abput sizes\u00bb\n'
            '\u00abput description\u00bb \u00abput note\u00bb (\u00abput section\u00bb)\n')
open(f"{folder}/empty.txt", "w").close()
categories = ["Tools", "Garden", "Kitchen", "Office"]
sizes = ["S M L", "M L XL", "One size", "S M"]
with open(f"{folder}/records.csv", "w") as f:
    for n in range(1, count + 1):
        f.write(f'P{n},Item {n},{categories[n % 4]},{n % 97}.{n % 100},{sizes[n % 4]},'
                f'{"no" if n % 7 == 0 else "yes"},"A sturdy thing, for every day",pcs,Section {n // 500},'
                f'Note {n}\n')
PY

cat >"$work/loop.py" <<'PY'
import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8") as data, open(sys.argv[2], "w", encoding="utf-8") as out:
    for code, name, category, price, sizes, instock, description, unit, section, note in csv.reader(data):
        sold_out = " (sold out)" if instock == "no" else ""
        out.write(f"{name} {code}\n{category}, ${price} per {unit}{sold_out}\nSizes: {sizes}\n"
                  f"{description} {note} ({section})\n")
PY

cat >"$work/loop.mlr" <<'MLR'
print $2 . " " . $1 . "\n" . $3 . ", $" . $4 . " per " . $8 . ($6 == "no" ? " (sold out)" : "") .
    "\nSizes: " . $5 . "\n" . $7 . " " . $10 . " (" . $9 . ")"
MLR

times=$(realpath "$(dirname "$0")/processor_times.py")
cd "$work"
# Processor time of each process alone, the best of five runs taken in turns.
commands=(-- "$host" --no-progress story Prototype prototype.txt story Target empty.txt
    import Target Prototype records.csv text Target corvel.txt
    -- /usr/bin/python3 loop.py records.csv python.txt)
if [[ -x /usr/bin/mlr ]]; then
    commands+=(-- --stdout=mlr.txt /usr/bin/mlr --icsv --implicit-csv-header --headerless-csv-output
        put -q -f loop.mlr records.csv)
fi
{
    read -r corvel python mlr
    read -r corvel_faults python_faults _
} < <(/usr/bin/python3 "$times" --faults "${commands[@]}")
same() { cmp -s corvel.txt "$1" && echo "the same text" || echo "TEXTS DIFFER"; }
/usr/bin/python3 -c "print(f'plain import of $records records: corvel-host {$corvel} s, Python csv loop {$python} s of processor time, ratio {$corvel / max($python, 0.001):.2f}x the loop ($(same python.txt))')"
/usr/bin/python3 -c "print(f'plain import of $records records: minor page faults corvel-host $corvel_faults, Python csv loop $python_faults, ratio {$corvel_faults / max($python_faults, 1):.2f}x the loop')"
if [[ -n $mlr ]]; then
    /usr/bin/python3 -c "print(f'plain import of $records records: mlr {$mlr} s, corvel-host {$corvel / max($mlr, 0.001):.2f}x mlr ($(same mlr.txt))')"
fi

# The peak memory of 300,000 records imported and written as text.
/usr/bin/python3 - records.csv records_300000.csv <<'PY'
import sys
lines = open(sys.argv[1]).read().splitlines(keepends=True)
with open(sys.argv[2], "w") as f:
    for copy in range(3):
        f.writelines(lines)
PY
/usr/bin/time -f "%M" -o peak "$host" --no-progress story Prototype prototype.txt story Target empty.txt \
    import Target Prototype records_300000.csv text Target corvel.txt >/dev/null 2>&1
echo "plain import of 300000 records with text: peak memory $(($(cat peak) / 1024)) MiB"
