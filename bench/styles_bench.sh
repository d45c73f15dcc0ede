#!/usr/bin/env bash
# corvel-host reads tagged text of 100,000 paragraphs, each naming a paragraph style of its own,
# beside the same paragraphs in one style: finding or making a style by name must cost about
# the same whatever the number of styles a group holds. Usage: styles_bench.sh BUILD_FOLDER
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$work" <<'PY'
import sys
folder = sys.argv[1]
count = 100000
for name, style in (("distinct", lambda i: f"s{i}"), ("one", lambda i: "s")):
    text = "<UNICODE-MAC>\r\n" + "".join(f"<ParaStyle:{style(i)}>paragraph {i}\r\n" for i in range(count))
    with open(f"{folder}/{name}.txt", "wb") as f:
        f.write(b"\xff\xfe" + text.encode("utf-16-le"))
PY

for name in distinct one; do
    /usr/bin/time -f "%e %M" -o "$work/time" "$build/corvel-host" --no-progress story S "$work/$name.txt"
    read -r seconds kilobytes <"$work/time"
    echo "tagged text, 100,000 paragraphs, $name style(s): $seconds s (start, read, tear-down), peak memory $((kilobytes / 1024)) MB"
done
