#!/usr/bin/env bash
# corvel-host end to end: the catalog's import and outputs, and the exit code and message of
# each kind of bad input. Usage: corvel_host_test.sh PROGRAM SAMPLE_FOLDER
set -uo pipefail
program=$1
sample=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect CODE PATTERN ARGS...: the program exits with CODE and its output matches PATTERN.
expect() {
    local code=$1 pattern=$2
    shift 2
    local output
    output=$("$program" --no-progress "$@" 2>&1)
    local actual=$?
    if [[ $actual -ne $code ]] || ! grep -qE -- "$pattern" <<<"$output"; then
        echo "FAILED: corvel-host $* -> exit $actual (expected $code, /$pattern/):"
        echo "$output"
        failures=$((failures + 1))
    fi
}

catalog=(story Prototype "$sample/prototype.txt" story Target "$sample/empty.txt"
    import Target Prototype "$sample/products.csv" header=1 record=10 'subfield=|')

expect 0 '^import: 50 records$' "${catalog[@]}" text Target "$work/catalog.txt" save "$work/catalog.hdoc"
[[ -s $work/catalog.hdoc ]] || { echo "FAILED: no document saved"; failures=$((failures + 1)); }
grep -qx 'Light Hammer P001' "$work/catalog.txt" || { echo "FAILED: first record missing"; failures=$((failures + 1)); }
grep -qx 'Sizes: M L XL ' "$work/catalog.txt" || { echo "FAILED: sub-fields missing"; failures=$((failures + 1)); }
grep -qx 'Compact Rake, boxed P007' "$work/catalog.txt" || { echo "FAILED: quoted field"; failures=$((failures + 1)); }
grep -q '(sold out)' "$work/catalog.txt" || { echo "FAILED: if branch missing"; failures=$((failures + 1)); }
[[ $(grep -c '^Sizes:' "$work/catalog.txt") -eq 50 ]] || { echo "FAILED: not 50 records"; failures=$((failures + 1)); }

# A prototype in tagged text (UTF-16 with a byte-order mark) runs as the UTF-8 one does.
printf '<UNICODE-MAC>\r\n<pstyle:>\xc2\xabfields code, name\xc2\xbb\xc2\xabput name\xc2\xbb\r\n' |
    iconv -f utf-8 -t utf-16 >"$work/tagged.txt"
expect 0 '^import: 2 records$' story P "$work/tagged.txt" story T "$sample/empty.txt" \
    import T P "$sample/products.csv" header=1 record=10 last=2 text T "$work/tagged-out.txt"
[[ $(head -1 "$work/tagged-out.txt") == "Light Hammer" ]] || { echo "FAILED: tagged prototype"; failures=$((failures + 1)); }

# The export is the host's tagged text (UTF-16 after a byte-order mark) and reads back as the
# same story.
expect 0 '^import: 50 records$' "${catalog[@]}" text Target "$work/catalog.txt" export Target "$work/catalog.tagged"
[[ $(head -c 2 "$work/catalog.tagged" | od -An -tx1 | tr -d ' ') == fffe ]] || { echo "FAILED: export has no byte-order mark"; failures=$((failures + 1)); }
iconv -f utf-16 -t utf-8 "$work/catalog.tagged" | head -1 | grep -q '^<UNICODE-MAC>' || { echo "FAILED: export header"; failures=$((failures + 1)); }
expect 0 '' story Again "$work/catalog.tagged" text Again "$work/again.txt"
cmp -s "$work/catalog.txt" "$work/again.txt" || { echo "FAILED: the export does not read back"; failures=$((failures + 1)); }

# An opened document keeps its stories by name: their text, a further import, a new story.
expect 0 '^import: 50 records$' "${catalog[@]}" save "$work/saved.hdoc"
expect 0 '^import: 2 records$' --open "$work/saved.hdoc" text Target "$work/opened.txt" \
    story Extra "$sample/empty.txt" import Extra Prototype "$sample/products.csv" header=1 record=10 last=2 \
    text Extra "$work/extra.txt" save "$work/saved2.hdoc"
cmp -s "$work/catalog.txt" "$work/opened.txt" || { echo "FAILED: opened document's text"; failures=$((failures + 1)); }
[[ $(head -1 "$work/extra.txt") == "Light Hammer P001" ]] || { echo "FAILED: import into an opened document"; failures=$((failures + 1)); }
expect 0 '' --open "$work/saved2.hdoc" text Extra "$work/extra2.txt"
cmp -s "$work/extra.txt" "$work/extra2.txt" || { echo "FAILED: a story added to an opened document"; failures=$((failures + 1)); }
expect 4 "cannot open $work/none.hdoc" --open "$work/none.hdoc" text Target "$work/x.txt"
expect 4 "cannot open $sample/products.csv" --open "$sample/products.csv"
expect 2 'missing value for "--open"' --open
expect 2 'no story "Nobody"' export Nobody "$work/x.tagged"
expect 4 'cannot write' "${catalog[@]}" export Target "$work/no/such/folder/x.tagged"
expect 0 'usage: corvel-host' --help
# The whole command line is read before anything runs.
expect 2 'unknown action "frobnicate"' "${catalog[@]}" save "$work/early.hdoc" frobnicate
[[ ! -e $work/early.hdoc ]] || { echo "FAILED: ran before reading the command line"; failures=$((failures + 1)); }

# The same products as a workbook give the same catalog; its sheet chosen by title or number.
expect 0 '^import: 50 records$' story P "$sample/prototype.txt" story T "$sample/empty.txt" \
    import T P "$sample/products.xlsx" header=1 text T "$work/workbook.txt"
cmp -s "$work/catalog.txt" "$work/workbook.txt" || { echo "FAILED: workbook catalog differs"; failures=$((failures + 1)); }
for sheet in sheet=Products sheet=1; do
    expect 0 '^import: 49 records$' story P "$sample/prototype.txt" story T "$sample/empty.txt" \
        import T P "$sample/products.xlsx" header=1 first=2 "$sheet"
done
expect 1 'the workbook has no sheet "2"' story P "$sample/prototype.txt" story T "$sample/empty.txt" \
    import T P "$sample/products.xlsx" sheet=2
# Cell formatting kept: fields carry their font as tagged text, read back as formatting.
expect 0 '^import: 50 records$' story P "$sample/prototype.txt" story T "$sample/empty.txt" \
    import T P "$sample/products.xlsx" header=1 formatting=1 text T "$work/formatted.txt"
grep -q '^Tools, \$51.13$' "$work/formatted.txt" || { echo "FAILED: formatted fields"; failures=$((failures + 1)); }
expect 0 '^import: 50 records$' story P "$sample/prototype.txt" story T "$sample/empty.txt" \
    import T P "$sample/products.xlsx" header=1 formatting=1 tags=xpress
expect 2 'bad value for import option "tags": html' "${catalog[@]}" tags=html
# A damaged workbook is refused, never read as text.
head -c 2000 "$sample/products.xlsx" >"$work/damaged.xlsx"
expect 1 'damaged.xlsx.*could not be imported' story P "$sample/prototype.txt" story T "$sample/empty.txt" \
    import T P "$work/damaged.xlsx"

# A record range counts only the records it takes.
expect 0 '^import: 5 records$' "${catalog[@]}" first=3 last=7

# Progress off a terminal: a line per phase.
output=$("$program" --progress "${catalog[@]}" 2>&1)
grep -q '^phase ' <<<"$output" || { echo "FAILED: --progress printed no phase"; failures=$((failures + 1)); }
output=$("$program" --no-progress "${catalog[@]}" 2>&1)
! grep -q '^phase ' <<<"$output" || { echo "FAILED: --no-progress printed progress"; failures=$((failures + 1)); }

expect 2 'unknown option "--bogus"' --bogus
expect 2 'unknown action "frobnicate"' frobnicate
expect 2 'unknown import option "colour"' "${catalog[@]}" colour=red
expect 2 'bad value for import option "first": x' "${catalog[@]}" first=x
expect 2 'bad value for import option "charset": ebcdic' "${catalog[@]}" charset=ebcdic
expect 2 'bad value for import option "field": 300' "${catalog[@]}" field=300
expect 0 '^import: 50 records$' story P "$sample/prototype.txt" story T "$sample/empty.txt" \
    import T P "$sample/products.csv" header=1 record=10 subfield=124 field=44
expect 2 'needs 2 operands' story Only
expect 2 'cannot read data file .*missing.csv' story P "$sample/prototype.txt" story T "$sample/empty.txt" \
    import T P "$work/missing.csv"
expect 2 'cannot read .*missing.txt' story P "$work/missing.txt"
expect 2 "cannot read $work\$" story P "$work"
expect 2 "cannot read data file $work\$" story P "$sample/prototype.txt" story T "$sample/empty.txt" import T P "$work"
expect 4 'cannot write' "${catalog[@]}" text Target "$work/no/such/folder/x.txt"
expect 2 'no story "Nobody"' text Nobody "$work/x.txt"
printf '\xc2\xabif a then\xc2\xbb\n' >"$work/unclosed.txt"
expect 1 'error 0xA6700: .*no closing' story P "$work/unclosed.txt" story T "$sample/empty.txt" \
    import T P "$sample/products.csv"
printf 'line one\n\xc2\xabput a\xc2\xbb\n\xc2\xabput (a\xc2\xbb\n' >"$work/unbalanced.txt"
expect 1 "error 0xA6700: .*'\)' is missing.*\(prototype line 3\)" story P "$work/unbalanced.txt" \
    story T "$sample/empty.txt" import T P "$sample/products.csv"
expect 4 'cannot save' "${catalog[@]}" save "$work/no/such/folder/x.hdoc"
expect 3 'no core plug-in at' --plugins "$work/none" story P "$sample/prototype.txt"
mkdir "$work/broken" && echo 'not a library' >"$work/broken/Corvel.so"
expect 3 'cannot load' --plugins "$work/broken"

[[ $failures -eq 0 ]] && echo "corvel-host: all cases passed"
exit $((failures > 0))
