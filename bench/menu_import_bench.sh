#!/usr/bin/env bash
# The menu import beside the plain one: corvel-host imports the 100,000 generated catalog records
# of import_bench once with `import` and once as a user would from the menu (`action import`, the
# data file and its options answered from an answers file), both into an empty story, and prints
# each one's processor time, the menu import's cost over the plain one, and whether the texts are
# equal. The menu import adds its dialogs, progress and reports: it should cost at most 5 % more.
# The two run in turn five times and the fastest of each counts: on a shared machine one run's
# processor time can differ from the next by half.
# With valgrind installed, it also counts both imports' instructions over 10,000 records.
# Usage: menu_import_bench.sh BUILD_FOLDER IMPORTS_FOLDER (the folder import_bench filled)
set -euo pipefail
host=$(realpath "$1/corvel-host")
imports=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
records=100000
cd "$work"
export HOME=$work/home

# The import's sub-field separator comes from the prototype, as the menu's dialog sets only the
# format, encoding and range.
{
    printf '\xc2\xabset subfieldseparator to "|"\xc2\xbb'
    cat "$imports/prototype.txt"
} >menu-prototype.txt
# Comma-separated without a header record, UTF-8, every record.
answers() { printf 'open-file: %s; select 2 1; select 4 2; set 9 "end"\n' "$imports/records_$1.csv" >"menu-$1.answers"; }
# The two imports of RECORDS records, each run by the command given before its arguments.
plain_import() {
    local records=$1
    shift
    "$@" "$host" --no-progress story Prototype "$imports/prototype.txt" story Target "$imports/empty.txt" \
        import Target Prototype "$imports/records_$records.csv" 'subfield=|' charset=utf-8 text Target plain.txt
}
menu_import() {
    local records=$1
    shift
    "$@" "$host" --no-progress --answers "menu-$records.answers" story Prototype menu-prototype.txt \
        story Target "$imports/empty.txt" select text:Prototype:0:0 action prototype select text:Target:0:0 \
        action import text Target menu.txt
}

processor() {
    /usr/bin/time -f "%U %S" -o time "$@" >/dev/null 2>stderr.txt || {
        cat stderr.txt >&2
        exit 1
    }
    read -r user system <time
    /usr/bin/python3 -c "print(f'{$user + $system:.2f}')"
}
answers "$records"
runs=5
plain=()
menu=()
for ((run = 0; run < runs; ++run)); do
    plain+=("$(plain_import "$records" processor)")
    menu+=("$(menu_import "$records" processor)")
done
same=$(cmp -s plain.txt menu.txt && echo "the same text" || echo "TEXTS DIFFER")
/usr/bin/python3 - "$records" "$same" "${plain[*]}" "${menu[*]}" <<'PY'
import sys
records, same = sys.argv[1], sys.argv[2]
plain = [float(t) for t in sys.argv[3].split()]
menu = [float(t) for t in sys.argv[4].split()]
print(f"menu import of {records} records: {min(menu):.2f} s beside import {min(plain):.2f} s, "
      f"{(min(menu) / max(min(plain), 0.01) - 1) * 100:+.1f} % ({same}; fastest of {len(menu)}, "
      f"menu {' '.join(f'{t:.2f}' for t in menu)}, import {' '.join(f'{t:.2f}' for t in plain)})")
PY

# Instructions do not depend on the machine's load: with valgrind installed, both imports of the
# 10,000 records (which import_bench also leaves) run under callgrind and their counts compare.
instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
if command -v valgrind >/dev/null && [[ -f $imports/records_10000.csv ]]; then
    answers 10000
    plain_count=$(plain_import 10000 instructions)
    menu_count=$(menu_import 10000 instructions)
    same=$(cmp -s plain.txt menu.txt && echo "the same text" || echo "TEXTS DIFFER")
    /usr/bin/python3 -c "print(f'menu import of 10000 records: {$menu_count:,} instructions beside import {$plain_count:,}, {($menu_count / $plain_count - 1) * 100:+.2f} % ($same)')"
fi
