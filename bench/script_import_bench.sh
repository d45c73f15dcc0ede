#!/usr/bin/env bash
# corvel-host's script methods beside its import action, on the same files in the same run:
# ZQDI on the import benchmark's delimited files and ZQXL on generated workbooks, 10,000 and
# 100,000 records each (records per second, peak memory, and the method's time as a share of
# import's), then ZQDS with the 100,000 records as the script's text from an action file (bytes
# per second, and its peak memory above the file import's beside the text's UTF-16 size). Each
# run is the best of three. The argument is the configured benchmark build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1

cmake --build "$build" --target import_bench workbook_bench corvel-host Corvel CorvelUI -j 4 >/dev/null
imports=/tmp/corvel_bench_imports
[[ -f $imports/records_100000.csv ]] || "$build/bench/import_bench" "$imports" 10000 100000 >/dev/null
for records in 10000 100000; do
    [[ -f /tmp/corvel_bench_${records}x10.xlsx ]] ||
        "$build/bench/workbook_bench" --generate "/tmp/corvel_bench_${records}x10.xlsx" "$records" >/dev/null
done

/usr/bin/python3 - "$build/corvel-host" "$imports" <<'PY'
import os, re, resource, subprocess, sys, time

program, imports = sys.argv[1:3]
work = "/tmp/corvel_bench_scripts"
os.makedirs(work, exist_ok=True)
empty = os.path.join(imports, "empty.txt")
# The import action's options as the prototype's settings and the method's parameters.
with open(os.path.join(imports, "prototype.txt"), encoding="utf-8") as f:
    delimited_prototype = f.read()
scripted = os.path.join(work, "prototype.txt")
with open(scripted, "w", encoding="utf-8") as f:
    f.write('\u00abset subfieldseparator to "|"\u00bb' + delimited_prototype)
workbook_prototype = os.path.join(work, "workbook_prototype.txt")
with open(workbook_prototype, "w", encoding="utf-8") as f:
    f.write("\u00abfields a, b, c, d, e, f, g, h, i, j\u00bb"
            + "".join(f"\u00abput {field}\u00bb;" for field in "abcdefghij") + "\n")


def run(arguments, pattern):
    """The best of three runs: seconds, peak kilobytes and the count the pattern finds."""
    best = None
    for _ in range(3):
        start = time.perf_counter()
        child = subprocess.Popen([program, "--no-progress"] + arguments, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, text=True)
        _, status, usage = os.wait4(child.pid, 0)
        seconds = time.perf_counter() - start
        out, err = child.communicate()
        if status != 0:
            sys.exit(f"corvel-host {' '.join(arguments[:8])} ...: {err or out}")
        count = int(re.search(pattern, out).group(1))
        figures = (seconds, usage.ru_maxrss, count)
        best = figures if best is None or seconds < best[0] else best
    return best


def line(name, figures, baseline=None):
    seconds, kilobytes, records = figures
    if baseline and records != baseline[2]:
        sys.exit(f"{name}: {records} records imported, import imported {baseline[2]}")
    text = (f"{name}: {records} records, {seconds:.2f} s, {records / seconds:.0f} records/s, "
            f"peak {kilobytes / 1024:.1f} MiB")
    if baseline:
        text += f"; {seconds / baseline[0] * 100:.1f} % of import's time, peak {kilobytes / baseline[1]:.2f}x import's"
    print(text)


file_imports = {}
for records in (10000, 100000):
    data = os.path.join(imports, f"records_{records}.csv")
    stories = ["story", "Prototype", scripted, "story", "Target", empty]
    plain = ["story", "Prototype", os.path.join(imports, "prototype.txt"), "story", "Target", empty]
    baseline = run(plain + ["import", "Target", "Prototype", data, "subfield=|"], r"import: (\d+) records")
    file_imports[records] = baseline
    line(f"delimited {records}: import", baseline)
    line(f"delimited {records}: call document ZQDI",
         run(stories + ["call", "document", "ZQDI", "OVpr=Prototype", "OVta=Target", f"OVff=file:{data}",
                        "OVcs=enum:Juni"], r"ZQDI: (\d+)"), baseline)
    workbook = f"/tmp/corvel_bench_{records}x10.xlsx"
    stories = ["story", "Prototype", workbook_prototype, "story", "Target", empty]
    baseline = run(stories + ["import", "Target", "Prototype", workbook], r"import: (\d+) records")
    line(f"workbook {records}: import", baseline)
    line(f"workbook {records}: call document ZQXL",
         run(stories + ["call", "document", "ZQXL", "OVpr=Prototype", "OVta=Target", f"OVff=file:{workbook}"],
             r"ZQXL: (\d+)"), baseline)

# The 100,000 records as the script's text, in an action file: the text in double quotes inside
# single quotes, as a shell would take it.
records = 100000
with open(os.path.join(imports, f"records_{records}.csv"), encoding="utf-8") as f:
    data = f.read()
quoted = data.replace("\\", "\\\\").replace('"', '\\"').replace("\r", "\\r").replace("\n", "\\n")
actions = os.path.join(work, "text.actions")
with open(actions, "w", encoding="utf-8") as f:
    f.write(f"story Prototype {scripted}\nstory Target {empty}\n")
    f.write("call document ZQDS OVpr=Prototype OVta=Target OVcs=enum:Juni 'OVfs=\"" + quoted.replace("'", "'\\''") +
            "\"'\n")
seconds, kilobytes, count = run(["run", actions], r"ZQDS: (\d+)")
if count != file_imports[records][2]:
    sys.exit(f"ZQDS: {count} records imported, the file's import {file_imports[records][2]}")
utf16 = len(data.encode("utf-16-le"))
size = len(data.encode("utf-8"))
above = (kilobytes - file_imports[records][1]) / 1024
print(f"text {records}: call document ZQDS: {size / 1e6:.1f} MB of text, {seconds:.2f} s, "
      f"{size / seconds / 1e6:.2f} MB/s, peak {kilobytes / 1024:.1f} MiB, {above:.1f} MiB above the file's "
      f"import (the text's UTF-16: {utf16 / 2**20:.1f} MiB)")
PY
