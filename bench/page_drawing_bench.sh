#!/usr/bin/env bash
# Draws a catalog of 100,000 generated records to PDF: the catalog sample's layout, its body
# grown by pages, each record with one of four pictures (two PNG, two JPEG) inline. corvel-host
# lays it out, imports and saves it; page_drawing_bench draws the saved document and prints the
# pages drawn per second, the peak memory after a tenth of the pages and after all of them (flat
# when nothing is held per page), and the PDF's bytes per page; then corvel-host's pdf action on
# the saved document is timed whole. The argument is the configured benchmark build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
records=${2:-100000}

cmake --build "$build" --target corvel-host Corvel page_drawing_bench -j 4 >/dev/null
work=/tmp/corvel_bench_drawing
mkdir -p "$work"
/usr/bin/python3 - "$work" "$records" <<'PY'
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
    save "$work/catalog.hdoc" >/dev/null
"$build/bench/page_drawing_bench" "$work/catalog.hdoc" "$work/bench.pdf"
/usr/bin/time -f "%e %M" -o "$work/time" "$program" --no-progress --open "$work/catalog.hdoc" pdf "$work/catalog.pdf"
read -r seconds kilobytes <"$work/time"
echo "page drawing: corvel-host --open catalog.hdoc pdf: $seconds s, peak memory $((kilobytes / 1024)) MB," \
    "$(pdfimages -list "$work/catalog.pdf" | awk 'NR > 2 {print $11}' | sort -u | wc -l) pictures embedded"
