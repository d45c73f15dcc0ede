#!/usr/bin/env bash
# Reads a 100,000 x 10 workbook written by libxlsxwriter with Corvel's workbook reader and with
# xlsx2csv, then prints the processor time of each, their ratio and the peak memory of each. Then
# imports its 100,000 records, and the same records as delimited text, through the core's facade
# (records per second and peak memory) and through corvel-host (processor time, peak memory, minor
# page faults and ratio), beside a Python csv loop and mlr writing the same text. The argument is the configured
# benchmark build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1

cmake --build "$build" --target workbook_bench corvel-host Corvel -j 4 >/dev/null
data=/tmp/corvel_bench_100000x10.xlsx
"$build/bench/workbook_bench" --generate "$data" 100000

times=$(realpath bench/processor_times.py)
# The reader and xlsx2csv, by the processor time of each process alone, the best of five runs
# taken in turns; xlsx2csv is the system's, named by path.
{
    read -r corvel other
    read -r corvel_peak other_peak
} < <(/usr/bin/python3 "$times" --peaks -- --stdout=/tmp/corvel_bench_workbook.out "$build/bench/workbook_bench" "$data" \
    -- /usr/bin/xlsx2csv "$data" /tmp/corvel_bench_xlsx2csv.csv)
cat /tmp/corvel_bench_workbook.out
/usr/bin/python3 -c "print(f'xlsx2csv: {100000 * 10} cells, {$other:.2f} s, peak {$other_peak / 1024:.0f} MiB; workbook reader {$corvel:.2f} s, peak {$corvel_peak / 1024:.0f} MiB of processor time; ratio: {$other / $corvel:.1f}x xlsx2csv')"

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
cat >/tmp/corvel_bench_csv_loop.py <<'PY'
import csv, sys
with open(sys.argv[1], newline="", encoding="utf-8") as data, open("/tmp/corvel_bench_python.txt", "w") as out:
    for row in csv.reader(data):
        out.write("".join(field + ";" for field in row) + "\n")
PY
# corvel-host imports the workbook and the same records as text, beside a Python csv loop that
# writes the same text (and mlr when it is installed), all taking turns.
commands=()
for file in "$data" "$text"; do
    commands+=(-- "$build/corvel-host" --no-progress story P "$prototype" story T /tmp/corvel_bench_empty.txt
        import T P "$file")
done
commands+=(-- /usr/bin/python3 /tmp/corvel_bench_csv_loop.py "$text")
if [[ -x /usr/bin/mlr ]]; then
    commands+=(-- --stdout=/tmp/corvel_bench_mlr.txt /usr/bin/mlr --icsv --implicit-csv-header
        --headerless-csv-output --ocsv --ofs ';' cat "$text")
fi
{
    read -r workbook delimited python mlr
    read -r workbook_peak delimited_peak _
    read -r workbook_faults delimited_faults _
} < <(/usr/bin/python3 "$times" --peaks --faults "${commands[@]}")
/usr/bin/python3 - "$workbook" "$delimited" "$python" "${mlr:-0}" "$workbook_peak" "$delimited_peak" \
    "$workbook_faults" "$delimited_faults" <<'PY'
import sys
workbook, delimited, python, mlr = map(float, sys.argv[1:5])
workbook_peak, delimited_peak = (int(kilobytes) / 1024 for kilobytes in sys.argv[5:7])
workbook_faults, delimited_faults = map(int, sys.argv[7:9])
print(f"corvel-host import of 100000 records: workbook {workbook:.2f} s (peak {workbook_peak:.0f} MiB, "
      f"{workbook_faults} minor page faults), text {delimited:.2f} s (peak {delimited_peak:.0f} MiB, "
      f"{delimited_faults} minor page faults) of processor time; the workbook {workbook / delimited:.2f}x the text")
print(f"python csv loop: {python:.2f} s; corvel-host import of the text {delimited / python:.2f}x its time")
if mlr > 0:
    print(f"mlr: {mlr:.2f} s; corvel-host import of the text {delimited / mlr:.2f}x its time")
PY

# A 5 KB workbook whose 1,000 cells (63 rows of 16, the last of 8) all name one shared string of
# 1 MiB: 1,000 MiB of cell text. The prototype puts one character a record, so the peak memory is
# what reading the sheet holds.
repeated=/tmp/corvel_bench_repeated_string.xlsx
/usr/bin/python3 - "$repeated" <<'PY'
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
