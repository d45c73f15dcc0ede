#!/usr/bin/env bash
# Reads a 100,000 x 10 workbook written by libxlsxwriter with Corvel's workbook reader and with
# xlsx2csv, then prints both rates, their ratio and the peak memory of each. Then imports its
# 100,000 records, and the same records as delimited text, through the core's facade and through
# corvel-host, printing records per second and peak memory of each. The argument is the
# configured benchmark build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1

cmake --build "$build" --target workbook_bench corvel-host Corvel -j 4 >/dev/null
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

# Imports: the workbook, and its sheet as the import converts it, as delimited text.
text=/tmp/corvel_bench_100000x10.csv
"$build/bench/workbook_bench" --text "$data" "$text"
for file in "$data" "$text"; do
    echo "$(basename "$file"): $("$build/bench/workbook_bench" --import "$file")"
done
prototype=/tmp/corvel_bench_prototype.txt
printf '\xc2\xabfields a, b, c, d, e, f, g, h, i, j\xc2\xbb' >"$prototype"
for field in a b c d e f g h i j; do printf '\xc2\xabput %s\xc2\xbb;' "$field" >>"$prototype"; done
printf '\n' >>"$prototype"
: >/tmp/corvel_bench_empty.txt
for file in "$data" "$text"; do
    python3 - "$build/corvel-host" "$prototype" "$file" <<'PY'
import os, re, resource, subprocess, sys, time
program, prototype, data = sys.argv[1:4]
start = time.perf_counter()
out = subprocess.run([program, "--no-progress", "story", "P", prototype, "story", "T",
                      "/tmp/corvel_bench_empty.txt", "import", "T", "P", data],
                     check=True, capture_output=True, text=True).stdout
seconds = time.perf_counter() - start
records = int(re.search(r"import: (\d+) records", out).group(1))
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
print(f"{os.path.basename(data)}: corvel-host import: {records} records, {seconds:.2f} s, "
      f"{records / seconds:.0f} records/s, peak {peak:.0f} MiB")
with open(f"/tmp/corvel_bench_host_{os.path.basename(data)}.seconds", "w") as f:
    f.write(f"{seconds}\n")
PY
done

# The plain ten-field import beside a Python csv loop that writes the same text, and beside mlr
# when it is installed.
python3 - "$text" <<'PY'
import csv, sys, time
start = time.perf_counter()
with open(sys.argv[1], newline="", encoding="utf-8") as data, open("/tmp/corvel_bench_python.txt", "w") as out:
    for row in csv.reader(data):
        out.write("".join(field + ";" for field in row) + "\n")
seconds = time.perf_counter() - start
host = float(open(f"/tmp/corvel_bench_host_{sys.argv[1].rsplit('/', 1)[-1]}.seconds").read())
print(f"python csv loop: {seconds:.2f} s; corvel-host import {host / seconds:.2f}x its time")
PY
if command -v mlr >/dev/null; then
    start=$(date +%s.%N)
    mlr --icsv --implicit-csv-header --headerless-csv-output --ocsv --ofs ';' cat "$text" >/tmp/corvel_bench_mlr.txt
    python3 -c "import sys; s = $(date +%s.%N) - $start; h = float(open('/tmp/corvel_bench_host_$(basename "$text").seconds').read()); print(f'mlr: {s:.2f} s; corvel-host import {h / s:.2f}x its time')"
fi

# A 5 KB workbook whose 1,000 cells (63 rows of 16, the last of 8) all name one shared string of
# 1 MiB: 1,000 MiB of cell text. The prototype puts one character a record, so the peak memory is
# what reading the sheet holds.
repeated=/tmp/corvel_bench_repeated_string.xlsx
python3 - "$repeated" <<'PY'
import sys, zipfile
ns = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'
rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
rows, left, n = [], 1000, 0
while left > 0:
    n += 1
    count = min(16, left)
    left -= count
    cells = "".join(f'<c r="{chr(65 + i)}{n}" t="s"><v>0</v></c>' for i in range(count))
    rows.append(f'<row r="{n}">{cells}</row>')
parts = {
    "[Content_Types].xml": '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
    '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
    '<Default Extension="xml" ContentType="application/xml"/>'
    '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>',
    "_rels/.rels": f'<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    f'<Relationship Id="r1" Type="{rel}/officeDocument" Target="xl/workbook.xml"/></Relationships>',
    "xl/workbook.xml": f'<?xml version="1.0"?><workbook {ns} xmlns:r="{rel}"><sheets><sheet name="S" sheetId="1" r:id="r1"/></sheets></workbook>',
    "xl/_rels/workbook.xml.rels": f'<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
    f'<Relationship Id="r1" Type="{rel}/worksheet" Target="worksheets/sheet1.xml"/>'
    f'<Relationship Id="r2" Type="{rel}/sharedStrings" Target="sharedStrings.xml"/></Relationships>',
    "xl/worksheets/sheet1.xml": f'<?xml version="1.0"?><worksheet {ns}><sheetData>{"".join(rows)}</sheetData></worksheet>',
    "xl/sharedStrings.xml": f'<?xml version="1.0"?><sst {ns} count="1000" uniqueCount="1"><si><t>{"x" * (1 << 20)}</t></si></sst>',
}
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    for name, text in parts.items():
        z.writestr(name, text)
PY
printf 'x' >/tmp/corvel_bench_one_character.txt
output=$(/usr/bin/time -f "%e %M" -o /tmp/corvel_bench_repeated.time "$build/corvel-host" --no-progress \
    story P /tmp/corvel_bench_one_character.txt story T /tmp/corvel_bench_empty.txt \
    import T P "$repeated" 2>&1) || { echo "corvel-host failed: $output"; exit 1; }
read -r seconds kilobytes </tmp/corvel_bench_repeated.time
echo "repeated-string workbook ($(stat -c %s "$repeated") bytes): ${output//$'\n'/ }, $seconds s, peak $((kilobytes / 1024)) MiB"
