#!/usr/bin/env bash
# Draws a catalog of 100,000 generated records to PDF: the catalog sample's layout, its body
# grown by pages, each record with one of four pictures (two PNG, two JPEG) inline. Prints the
# pages drawn per second, the peak memory of drawing a tenth of the pages beside drawing all of
# them (flat when nothing is held per page), and the PDF's bytes per page. The argument is the
# configured benchmark build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
records=${2:-100000}

cmake --build "$build" --target corvel-host Corvel -j 4 >/dev/null
work=/tmp/corvel_bench_drawing
mkdir -p "$work"
python3 - "$work" "$records" <<'PY'
import struct, sys, zlib
work, records = sys.argv[1], int(sys.argv[2])
def png(path, width, height, colour):
    rows = b"".join(b"\0" + bytes(colour) * width for _ in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
def ppm(path, width, height, colour):
    with open(path, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (width, height) + bytes(colour) * (width * height))
png(f"{work}/hammer.png", 240, 120, (200, 40, 40))
png(f"{work}/rake.png", 240, 120, (40, 160, 40))
ppm(f"{work}/kettle.ppm", 480, 240, (40, 40, 200))
ppm(f"{work}/tent.ppm", 480, 240, (200, 160, 40))
pictures = ["hammer.png", "kettle.jpg", "rake.png", "tent.jpg"]
with open(f"{work}/records.csv", "w") as f:
    f.write("code,name,category,price,sizes,instock,picture\n")
    for n in range(records):
        f.write(f"P{n:06d},Item {n},Tools,{n % 100}.{n % 89:02d},S|M|L,{'no' if n % 7 == 0 else 'yes'},"
                f"{work}/{pictures[n % 4]}\n")
with open(f"{work}/prototype.txt", "w") as f:
    f.write('«fields code, name, category, price, sizes, instock, picture»«set itemdelimiter to ","»'
            '«put styled "<cTypeface:Bold>" & name & "<cTypeface:>"» «put code» '
            '«put xpresstagged "<&pb(24,12,,,,,,,,,,,,,,,," & quote & picture & quote & ")>"»\n'
            '«put category», $«put price»«if instock = "no"» (sold out)«end if»\n')
PY
for picture in kettle tent; do
    cjpeg -quality 85 "$work/$picture.ppm" >"$work/$picture.jpg"
done
sed 's#"story": "header.txt"#"story": "'"$PWD"'/samples/catalog/header.txt"#; s#"limit": [0-9]*##; s#"grow": {"story": "Target"}#"grow": {"story": "Target", "limit": 100000}#' \
    samples/catalog/layout.json >"$work/layout.json"

program="$build/corvel-host"
"$program" --no-progress layout "$work/layout.json" story Prototype "$work/prototype.txt" \
    import Target Prototype "$work/records.csv" header=1 record=10 'subfield=|' \
    save "$work/catalog.hdoc" report "$work/report.json" >/dev/null
pages=$(python3 -c "import json; print(len(json.load(open('$work/report.json'))['pages']))")
tenth=$((pages / 10))

# run NAME ARGS...: seconds and peak kilobytes of one corvel-host run on the saved catalog.
run() {
    /usr/bin/time -f "%e %M" -o "$work/time" "$program" --no-progress --open "$work/catalog.hdoc" "$@" >/dev/null
    cat "$work/time"
}
read -r open_seconds open_kb < <(run report "$work/opened.json")
read -r tenth_seconds tenth_kb < <(run pdf "$work/tenth.pdf" pages=1-$tenth)
read -r all_seconds all_kb < <(run pdf "$work/catalog.pdf")
bytes=$(stat -c %s "$work/catalog.pdf")
python3 - <<PY
pages, tenth = $pages, $tenth
draw = max($all_seconds - $open_seconds, 0.01)
print(f"page drawing: $records records, {pages} pages, {draw:.1f} s drawing ({$all_seconds:.1f} s with opening and "
      f"composing, {$open_seconds:.1f} s of it to open and compose for a report), {pages / draw:.0f} pages/s")
print(f"page drawing: peak memory {$tenth_kb / 1024:.0f} MB for {tenth} pages, {$all_kb / 1024:.0f} MB for {pages} "
      f"pages ({$open_kb / 1024:.0f} MB to open and report); {$bytes / pages / 1024:.1f} KB per page, "
      f"{$bytes / 1e6:.1f} MB in all")
PY
