#!/usr/bin/env bash
# corvel-host end to end: the catalog's import and outputs, and the exit code and message of
# each kind of bad input. Usage: corvel_host_test.sh PROGRAM SAMPLE_FOLDER
set -uo pipefail
program=$(realpath "$1")
sample=$(realpath "$2")
work=$(mktemp -d)
# The runs' own home: the session's data corvel-host writes at the end stays in the scratch folder.
export HOME=$work/home
trap 'rm -rf "$work"' EXIT
failures=0

# shellcheck source=expect.sh
source "$(dirname "$0")/expect.sh"

catalog=(story Prototype "$sample/prototype.txt" story Target "$sample/empty.txt"
    import Target Prototype "$sample/products.csv" header=1 record=10 'subfield=|')

expect 0 '^import: 50 records$' "${catalog[@]}" text Target "$work/catalog.txt" save "$work/catalog.hdoc"
[[ -s $work/catalog.hdoc ]] || { echo "FAILED: no document saved"; failures=$((failures + 1)); }
grep -qx 'Light Hammer P001' "$work/catalog.txt" || { echo "FAILED: first record missing"; failures=$((failures + 1)); }
grep -qx 'Sizes: M L XL ' "$work/catalog.txt" || { echo "FAILED: sub-fields missing"; failures=$((failures + 1)); }

# The catalog from the menu: the data file and its options answered from an answers file, the
# sub-field separator from the prototype; the text is the command-line import's.
cat >"$work/menu.answers" <<ANSWERS
open-file: $sample/products.csv; select 2 2; set 9 "end"
ANSWERS
menu=(story Prototype "$sample/menu-prototype.txt" story Target "$sample/empty.txt"
    select text:Prototype:0:0 action prototype select text:Target:0:0)
expect 0 'open-file dialog' --answers "$work/menu.answers" "${menu[@]}" action import text Target "$work/menu.txt"
cmp -s "$work/menu.txt" "$work/catalog.txt" || { echo "FAILED: the menu import's text differs"; failures=$((failures + 1)); }
# A first record of 0 is named and its field selected; mended, the import goes on.
cat >"$work/mended.answers" <<ANSWERS
open-file: $sample/products.csv; select 2 2; set 7 "0"; ok; set 7 "1"
ANSWERS
expect 0 'The first record must be a whole number' --answers "$work/mended.answers" "${menu[@]}" action import
# Left so, the dialog stays open with nobody to answer it: exit 5, naming the field.
cat >"$work/unmended.answers" <<ANSWERS
open-file: $sample/products.csv; set 7 "0"
ANSWERS
expect 5 'focus on 0x7' --answers "$work/unmended.answers" "${menu[@]}" action import
# The preferences dialog sets the format and a range that the next menu import uses; the saved
# document keeps them. A refused field is named with its panel: exit 5.
cat >"$work/prefs.answers" <<ANSWERS
dialog 15070: select 0x15790B 2; set 0x15790F "|"; ok
dialog 15070: set 0x15792A "1"; set 0x15792C "10"; ok
open-file: $sample/products.csv
ANSWERS
prefs=(story Prototype "$sample/prototype.txt" story Target "$sample/empty.txt"
    select text:Prototype:0:0 action prototype action prefs-data action prefs-range select text:Target:0:0)
expect 0 'open-file dialog' --answers "$work/prefs.answers" "${prefs[@]}" action import \
    text Target "$work/prefs.txt" save "$work/prefs.hdoc"
head -30 "$work/catalog.txt" | cmp -s - "$work/prefs.txt" || { echo "FAILED: the preferences run's text"; failures=$((failures + 1)); }
printf 'open-file: %s\n' "$sample/products.csv" >"$work/reopened.answers"
expect 0 'open-file dialog' --open "$work/prefs.hdoc" --answers "$work/reopened.answers" \
    story Again "$sample/empty.txt" select text:Again:0:0 action import text Again "$work/reopened.txt"
cmp -s "$work/prefs.txt" "$work/reopened.txt" || { echo "FAILED: the saved document's preferences"; failures=$((failures + 1)); }
printf 'dialog 15070: set 0x15790D "0x110000"; ok\n' >"$work/bad-code.answers"
expect 5 'focus on 0x15790D of panel 0x157909' --answers "$work/bad-code.answers" action prefs-data
printf 'dialog 15070: set 0x15792C "abc"; ok\n' >"$work/bad-last.answers"
expect 5 'The last record must be a whole number' --answers "$work/bad-last.answers" action prefs-range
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
expect 2 'option "--open" needs a value' --open
expect 2 'no story "Nobody"' export Nobody "$work/x.tagged"
expect 4 'cannot write' "${catalog[@]}" export Target "$work/no/such/folder/x.tagged"
# The whole command line is read before anything runs.
expect 2 'unknown action "frobnicate"' "${catalog[@]}" save "$work/early.hdoc" frobnicate
[[ ! -e $work/early.hdoc ]] || { echo "FAILED: ran before reading the command line"; failures=$((failures + 1)); }

# The same products as a workbook give the same catalog; its sheet chosen by title (letter case
# ignored, as a script's import chooses it) or number.
expect 0 '^import: 50 records$' story P "$sample/prototype.txt" story T "$sample/empty.txt" \
    import T P "$sample/products.xlsx" header=1 text T "$work/workbook.txt"
cmp -s "$work/catalog.txt" "$work/workbook.txt" || { echo "FAILED: workbook catalog differs"; failures=$((failures + 1)); }
for sheet in sheet=Products sheet=PRODUCTS sheet=1; do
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
expect 2 'bad value "html" for "tags" of import: host or xpress' "${catalog[@]}" tags=html
# A damaged workbook is refused, never read as text.
head -c 2000 "$sample/products.xlsx" >"$work/damaged.xlsx"
expect 1 'damaged.xlsx.*could not be imported' story P "$sample/prototype.txt" story T "$sample/empty.txt" \
    import T P "$work/damaged.xlsx"

# The document's prototype: named by an action, kept with the document, and run by an import
# whose prototype is "-".
expect 0 '^prototype: Prototype$' story Prototype "$sample/prototype.txt" story Target "$sample/empty.txt" \
    prototype Prototype import Target - "$sample/products.csv" header=1 record=10 'subfield=|' \
    text Target "$work/by-prototype.txt" save "$work/prototype.hdoc"
cmp -s "$work/catalog.txt" "$work/by-prototype.txt" || { echo "FAILED: import with the document's prototype"; failures=$((failures + 1)); }
expect 0 '^import: 2 records$' --open "$work/prototype.hdoc" story Extra "$sample/empty.txt" \
    import Extra - "$sample/products.csv" header=1 record=10 last=2 text Extra "$work/extra-by-prototype.txt"
[[ $(head -1 "$work/extra-by-prototype.txt") == "Light Hammer P001" ]] || { echo "FAILED: opened document's prototype"; failures=$((failures + 1)); }
expect 2 'no story "Nobody"' prototype Nobody
# A story on a master page cannot be the prototype: the action fails and names it.
printf '{"masters": [{"name": "A-Page", "frames": [{"name": "Header", "bounds": [20, 10, 280, 30], "story": "header.txt"}]}],
  "pages": [{"master": "A-Page", "frames": [{"name": "Body", "bounds": [20, 40, 280, 100], "story": "header.txt"}]}]}' \
    >"$work/masters.json"
printf 'head\n' >"$work/header.txt"
expect 1 '^corvel-host: prototype: error 0x1: story "Header" cannot be the prototype$' \
    layout "$work/masters.json" prototype Header
expect 0 '^prototype: Body$' layout "$work/masters.json" prototype Body
# Without a prototype of the document the target is its own prototype.
printf '\xc2\xabfields code\xc2\xbb\xc2\xabput code\xc2\xbb\n' >"$work/self.txt"
expect 0 '^import: 3 records$' story T "$work/self.txt" import T - "$sample/products.csv" header=1 record=10 last=3

# The syntax check of a prototype's leading code, with the line of the error.
expect 0 '^check: ok$' story P "$sample/prototype.txt" check P
printf '\xc2\xab-- note\n\xc2\xbbtext\n' >"$work/stray.txt"
expect 1 '^corvel-host: check: error at line 2$' story P "$work/stray.txt" check P
expect 2 'no story "Nobody"' check Nobody

# Selections by text range, story and frame; a bad object is a usage error before anything runs.
expect 0 '' story P "$sample/prototype.txt" select text:P:0:4 select story:P select frame:P
expect 2 'bad object "text:P:4"' story P "$sample/prototype.txt" select text:P:4
expect 2 'bad object "page:P"' select page:P
expect 2 'no story "Nobody"' select story:Nobody
expect 1 'select: error 0x1: story "P" has [0-9]+ characters' story P "$sample/prototype.txt" \
    select text:P:0:99999

# Marks travel with the export and read back.
expect 0 '^import: 50 records$' "${catalog[@]}" export Target "$work/marked.tagged"
iconv -f utf-16 -t utf-8 "$work/marked.tagged" | grep -q '<cZqMark:P>P001<cZqMark:>' || { echo "FAILED: export without marks"; failures=$((failures + 1)); }
expect 0 '' story Again "$work/marked.tagged" export Again "$work/again.tagged"
cmp -s "$work/marked.tagged" "$work/again.tagged" || { echo "FAILED: marks do not read back"; failures=$((failures + 1)); }

# A record range counts only the records it takes.
expect 0 '^import: 5 records$' "${catalog[@]}" first=3 last=7

# Progress off a terminal: a line per phase in words, and one every tenth of the records.
output=$("$program" --progress "${catalog[@]}" first=1 last=50 2>&1)
grep -qx 'corvel-host: importing records' <<<"$output" || { echo "FAILED: --progress printed no phase"; failures=$((failures + 1)); }
[[ $(grep -c '^corvel-host: importing records: .* of 50 records' <<<"$output") -eq 10 ]] ||
    { echo "FAILED: --progress printed no tenths: $output"; failures=$((failures + 1)); }
output=$("$program" --no-progress "${catalog[@]}" 2>&1)
! grep -q '^corvel-host: importing' <<<"$output" || { echo "FAILED: --no-progress printed progress"; failures=$((failures + 1)); }

expect 0 '^import: 50 records$' story P "$sample/prototype.txt" story T "$sample/empty.txt" \
    import T P "$sample/products.csv" header=1 record=10 subfield=124 field=44
expect 2 'cannot read .*missing.txt: The file could not be found\.$' story P "$work/missing.txt"
expect 2 "cannot read $work: It is not a regular file but a folder, a FIFO or a device\.\$" story P "$work"
expect 4 'cannot write' "${catalog[@]}" text Target "$work/no/such/folder/x.txt"
expect 2 'no story "Nobody"' text Nobody "$work/x.txt"
printf '\xc2\xabif a then\xc2\xbb\n' >"$work/unclosed.txt"
expect 1 "no closing .*The place is selected. \\[0xA6700\\]" story P "$work/unclosed.txt" story T "$sample/empty.txt" \
    import T P "$sample/products.csv"
printf 'line one\n\xc2\xabput a\xc2\xbb\n\xc2\xabput (a\xc2\xbb\n' >"$work/unbalanced.txt"
output=$("$program" --no-progress story P "$work/unbalanced.txt" story T "$sample/empty.txt" \
    import T P "$sample/products.csv" 2>&1)
expected="corvel-host: import: There is an error in the prototype's code: ')' is missing here. The place is selected. [0xA6700]
  prototype line 3: «put (a»
                           ^"
[[ $output == "$expected" ]] || { echo "FAILED: the prototype's line with a caret: $output"; failures=$((failures + 1)); }
expect 4 'cannot save' "${catalog[@]}" save "$work/no/such/folder/x.hdoc"
expect 3 'no core plug-in at' --plugins "$work/none" story P "$sample/prototype.txt"
mkdir "$work/broken" && echo 'not a library' >"$work/broken/Corvel.so"
expect 3 'cannot load' --plugins "$work/broken"
# The user-interface plug-in where the core should be: it finds no core of its version, says so
# in its alert, and the run stops.
plugins=$(dirname "$program")/plugins
mkdir "$work/no-core" && cp "$plugins/CorvelUI.so" "$work/no-core/Corvel.so"
expect 3 'corvel-host: alert: The Corvel UI plug-in is unable to load because its version does not match' \
    --plugins "$work/no-core" story P "$sample/prototype.txt"

# The command line: exit code and first line of standard output (o) or standard error (e).
# first LINE CODE STREAM FIRST...: the program run with the words of LINE.
first() {
    local code=$1 stream=$2 expected=$3
    shift 3
    local out err actual
    out=$("$program" "$@" 2>"$work/stderr")
    actual=$?
    err=$(cat "$work/stderr")
    local shown=$out
    [[ $stream == e ]] && shown=$err
    if [[ $actual -ne $code || $(head -1 <<<"$shown") != "$expected" ]]; then
        echo "FAILED: corvel-host $* -> exit $actual (expected $code), first line: $(head -1 <<<"$shown")"
        failures=$((failures + 1))
    fi
}
first 2 e 'usage: corvel-host [OPTION ...] ACTION ...'
first 0 o 'usage: corvel-host [OPTION ...] ACTION ...' --help
first 0 o 'usage: corvel-host [OPTION ...] ACTION ...' -h
first 0 o "corvel-host $(sed -n 's/^project(Corvel VERSION \([0-9.]*\).*/\1/p' "$sample/../../CMakeLists.txt")" --version
first 2 e 'corvel-host: unknown option "--bogus"; options are --plugins, --open, --user, --clipboard, --answers, --time, --idle, --news-url, --progress, --no-progress, --help or --version' --bogus
first 2 e 'corvel-host: unknown action "imprt" (did you mean "import"?); actions are story, import, text, export, save, layout, update, report, prototype, check, select, action, pdf, png, lock, unlock, save-copy, badge, call, get, set, field, fields or run' imprt
first 2 e 'corvel-host: unknown option "colour" of import; import takes first, last, header, field, subfield, record, charset, sheet, formatting or tags' "${catalog[@]}" colour=red
first 2 e 'corvel-host: story needs 2 operands: story NAME FILE [OPTION=VALUE ...]' story Only
output=$("$program" frobnicate 2>&1)
[[ $(wc -l <<<"$output") -eq 2 && $(tail -1 <<<"$output") == "Run 'corvel-host --help' for usage." ]] ||
    { echo "FAILED: a usage error is one line and the hint: $output"; failures=$((failures + 1)); }
"$program" --version | grep -qE '^Corvel [0-9]+\.[0-9]+\.[0-9]+ ' || { echo "FAILED: --version names no core"; failures=$((failures + 1)); }
# Menu actions on the selection: by name or number, with keys; a disabled one is refused.
printf 'plain\n' >"$work/plain.txt"
expect 0 '^action: prototype$' story P "$work/plain.txt" select text:P:0:0 action prototype
expect 0 '^action: prototype$' story P "$work/plain.txt" select story:P action 0x157905 +shift +command
expect 1 '^corvel-host: action prototype is disabled here$' story P "$work/plain.txt" action prototype
expect 1 '^corvel-host: action lock-prototype is disabled here$' story P "$work/plain.txt" select story:P \
    action lock-prototype
expect 2 'unknown menu action "prototyp" \(did you mean "prototype"\?\)' story P "$work/plain.txt" action prototyp
expect 2 'unknown key "\+alt" of action' action prototype +alt
expect 0 '^action: insert-char-1$' story P "$work/plain.txt" select text:P:0:2 action insert-char-1 \
    text P "$work/typed.txt"
[[ $(cat "$work/typed.txt") == "«ain" ]] || { echo "FAILED: insert-char-1 typed $(cat "$work/typed.txt")"; failures=$((failures + 1)); }

# The clipboard file: written back when the run changed the clipboard (a prototype's parse
# tree), left alone otherwise.
printf '\xc2\xabset debugtree to true\xc2\xbb\xc2\xabfields a\xc2\xbb\xc2\xabput a\xc2\xbb\n' >"$work/tree.txt"
printf 'a\n1\n' >"$work/one.csv"
expect 0 '^import: 1 record$' --clipboard "$work/clipboard.txt" story P "$work/tree.txt" story T "$sample/empty.txt" \
    import T P "$work/one.csv" header=1
[[ -s $work/clipboard.txt ]] || { echo "FAILED: the parse tree is not on the clipboard file"; failures=$((failures + 1)); }
printf 'kept' >"$work/kept.txt" && touch -d '2001-01-01' "$work/kept.txt"
expect 0 '' --clipboard "$work/kept.txt" story P "$work/plain.txt"
[[ $(stat -c %Y "$work/kept.txt") == $(date -d '2001-01-01' +%s) ]] || { echo "FAILED: an unchanged clipboard was written"; failures=$((failures + 1)); }
expect 2 'cannot read the clipboard file' --clipboard "$work" story P "$work/plain.txt"
# update-headers brings the selected story's running headers up to date under its progress
# dialog, whose steps print with --progress; the answers file's click on its cancel button at the
# second look for events stops it before the first spread.
headers="$(dirname "$0")/../../docs/examples/corvel-host/running-headers"
headers_run=(layout "$headers/layout.json" story Prototype "$headers/prototype.txt"
    import Entries Prototype "$headers/words.csv" header=1 select text:Entries:0:0)
output=$("$program" --progress "${headers_run[@]}" action update-headers report "$work/headers.json" 2>&1)
status=$?
[[ $status -eq 0 ]] && grep -qx 'action: update-headers' <<<"$output" &&
    grep -qx 'corvel-host: Update Running Headers' <<<"$output" &&
    grep -qx 'corvel-host: Update Running Headers: 100% (Step [0-9]*)' <<<"$output" ||
    { echo "FAILED: update-headers -> $status: $output"; failures=$((failures + 1)); }
cmp -s "$work/headers.json" "$headers/headers.json.expected" ||
    { echo "FAILED: update-headers changed the headers"; failures=$((failures + 1)); }
printf 'dialog 15030 poll 2: click 0x15797E\n' >"$work/cancel.txt"
output=$("$program" --progress --answers "$work/cancel.txt" "${headers_run[@]}" action update-headers 2>&1)
status=$?
[[ $status -eq 0 ]] && grep -qx 'corvel-host: dialog 15030 "Update Running Headers": click 0x15797E' <<<"$output" &&
    ! grep -q 'Update Running Headers: 100%' <<<"$output" ||
    { echo "FAILED: cancelled update-headers -> $status: $output"; failures=$((failures + 1)); }
# Without --progress the dialog prints nothing.
expect 0 '^action: update-headers$' "${headers_run[@]}" action update-headers
[[ $("$program" --no-progress "${headers_run[@]}" action update-headers 2>&1 | grep -c 'Update Running') -eq 0 ]] ||
    { echo "FAILED: update-headers printed its dialog without --progress"; failures=$((failures + 1)); }

# The answers file: a line that is no rule stops the run before it starts, naming the line; a
# rule no dialog or alert used is named at the end.
printf 'dialog 15120: set 0x1579B6 "Smith"; ok\n' >"$work/answers.txt"
expect 2 "^corvel-host: $work/answers.txt line 1: not used$" --answers "$work/answers.txt" story P "$work/plain.txt"
printf '# answers\ndialog 15120: press 0x10\n' >"$work/bad-answers.txt"
expect 2 "^corvel-host: $work/bad-answers.txt line 2: unknown step \"press\"" --answers "$work/bad-answers.txt" \
    story P "$work/plain.txt"
expect 2 'cannot read the answers file' --answers "$work/none.txt" story P "$work/plain.txt"
# The story dialogs refuse what they cannot use: the alert goes to standard error, and the rule
# that leaves the dialog open stops the run with status 5, naming the focused field.
headers=(layout "$sample/headers.json" story Prototype "$sample/prototype.txt")
printf 'dialog 15020: check 0x1579D3 on; set 0x1579D5 "100"; ok\n' >"$work/limit.answers"
expect 5 'focus on 0x1579D5, last alert "The line limit must be a whole number from 1 to 99\."' \
    --answers "$work/limit.answers" "${headers[@]}" select text:First:0:1 action make-header
printf 'dialog 15020: set 0x1579D9 "%s"; ok\n' "$(printf 'n%.0s' {1..64})" >"$work/name.answers"
expect 5 'focus on 0x1579D9, last alert "A header name may have at most 63 characters' \
    --answers "$work/name.answers" "${headers[@]}" select text:Last:0:1 action make-header
printf 'dialog 15060: set 0x1579A2 "Nobody"; ok\n' >"$work/find.answers"
expect 5 'focus on 0x1579A2, last alert "No story in this document has that name\."' \
    --answers "$work/find.answers" "${headers[@]}" select text:Target:0:0 action find-story
printf 'dialog 15040: set 0x15798E "Catalog"; ok\ndialog 15040: set 0x15798E "Catalog"; ok\n' >"$work/names.answers"
expect 5 'focus on 0x15798E, last alert "Another story already has that name\."' \
    --answers "$work/names.answers" "${headers[@]}" select text:Target:0:0 action name-story \
    select text:Prototype:0:0 action name-story
# The running-header job of scripts/run (docs/samples.md): page 1's copies of the master's
# placeholders show the first and the last product code of the page, as `text NAME@PAGE` writes
# them; without the update the page holds no copy.
expect 0 '^action: update-headers$' --answers "$sample/headers.answers" "${headers[@]}" \
    import Target Prototype "$sample/products.csv" header=1 record=10 'subfield=|' \
    select text:Target:0:0 action name-story select text:First:0:1 action make-header \
    select text:Last:0:1 action make-header action find-story action update-headers \
    text First@1 "$work/first.txt" text Last@1 "$work/last.txt"
if [[ $(cat "$work/first.txt" 2>&1) != P001 || $(cat "$work/last.txt" 2>&1) != P017 ]]; then
    echo "FAILED: page 1's headers show \"$(cat "$work/first.txt")\" to \"$(cat "$work/last.txt")\", not P001 to P017"
    failures=$((failures + 1))
fi
expect 2 'no story "First@1"' "${headers[@]}" text First@1 "$work/none.txt"
"$program" --version | grep -qE '^Corvel UI [0-9]+\.[0-9]+\.[0-9]+ ' || { echo "FAILED: --version names no user-interface plug-in"; failures=$((failures + 1)); }
expect 0 '^import: 50 records$' story P "$sample/prototype.txt" story T "$sample/empty.txt" \
    import T P "$sample/products.csv" header=1 record=10 subfield=pipe field=comma

# The data file is the import's own: a file it cannot read fails the import (exit 1) with the
# file system's message.
: >"$work/empty.csv"
mkdir "$work/folder.csv"
printf 'code\n' >"$work/unreadable.csv" && chmod 000 "$work/unreadable.csv"
data_files=("missing.csv|File not found. \\[-43\\] \\[0xA67F7\\]"
    "empty.csv|the data file is empty: there are no records to import"
    "folder.csv|a folder, not a data file \\[0xA67FF\\]")
# Permissions do not hold a superuser back.
[[ -r $work/unreadable.csv ]] || data_files+=("unreadable.csv|File is locked. \\[-54\\]")
for case in "${data_files[@]}"; do
    data=${case%%|*}
    expect 1 "^corvel-host: import: $work/$data: ${case#*|}" story P "$sample/prototype.txt" \
        story T "$sample/empty.txt" import T P "$work/$data"
done

# A new document stands in the current folder: a prototype's relative "open" path resolves
# there. Once saved, it stands where it was saved.
mkdir -p "$work/here/saved"
printf 'a,b\nfrom here,1\n' >"$work/here/data.csv"
printf 'a,b\nfrom saved,1\n' >"$work/here/saved/data.csv"
printf '\xc2\xabopen "data.csv"\xc2\xbb\xc2\xabfields a, b\xc2\xbb\xc2\xabput a\xc2\xbb\n' >"$work/here/open.txt"
(cd "$work/here" && "$program" --no-progress story P open.txt story T "$sample/empty.txt" \
    import T P unused.csv header=1 text T here.txt save saved/doc.hdoc import T P unused.csv header=1 \
    text T saved.txt >/dev/null 2>&1)
[[ $(head -1 "$work/here/here.txt" 2>/dev/null) == "from here" && $(head -1 "$work/here/saved.txt" 2>/dev/null) == "from saved" ]] ||
    { echo "FAILED: relative paths of the unsaved and the saved document"; failures=$((failures + 1)); }

# Story files in other encodings, and what is refused.
printf '\xef\xbb\xbfplain\n' >"$work/bom.txt"
expect 0 '' story S "$work/bom.txt" text S "$work/bom-out.txt"
[[ $(cat "$work/bom-out.txt") == plain ]] || { echo "FAILED: a UTF-8 mark is dropped"; failures=$((failures + 1)); }
printf '<ANSI-WIN>\r\n\xabx\xbb' >"$work/ansi.tagged"
expect 0 '' story S "$work/ansi.tagged" text S "$work/ansi-out.txt"
[[ $(cat "$work/ansi-out.txt") == «x» ]] || { echo "FAILED: tagged text in its header's encoding"; failures=$((failures + 1)); }
printf '<ANSI-WIN>\r\n\xc2\xabx\xc2\xbb' >"$work/utf8.tagged"
expect 0 '' story S "$work/utf8.tagged" charset=utf-8 text S "$work/utf8-out.txt"
[[ $(cat "$work/utf8-out.txt") == «x» ]] || { echo "FAILED: tagged text in a named encoding"; failures=$((failures + 1)); }
printf 'one\ntw\xe9\n' >"$work/latin.txt"
expect 2 "latin.txt: cannot decode byte 6 \\(line 2, column 3\\): .*charset=" story S "$work/latin.txt"
printf '<ASCII-MAC>\n<pstyle:>a\n<pstyel:Body>b' >"$work/typo.tagged"
expect 2 "cannot read the tagged text of $work/typo.tagged, line 3, column 1: unknown tag <pstyel>, at \"<pstyel:Body>b\"" \
    story S "$work/typo.tagged"
# An XML story file is ICML, with its inline frames; ICML the host refuses stops the run.
printf '\xef\xbb\xbf<?xml version="1.0"?><?aid SnippetType="StoryInterchange"?><Document><Story Self="s"><ParagraphStyleRange><CharacterStyleRange><Content>a</Content><Rectangle Width="10" Height="20" AnchoredPosition="0"/><Content>b</Content></CharacterStyleRange></ParagraphStyleRange></Story></Document>' >"$work/frame.icml"
expect 0 '' story S "$work/frame.icml" text S "$work/frame-out.txt" report "$work/frame.json"
[[ $(cat "$work/frame-out.txt") == "$(printf 'a\xef\xbf\xbcb')" ]] || { echo "FAILED: an ICML story's text"; failures=$((failures + 1)); }
grep -q '"inlineFrames": \[$' "$work/frame.json" && grep -q '"position": 1,' "$work/frame.json" ||
    { echo "FAILED: an ICML story's inline frame"; failures=$((failures + 1)); }
printf '<?xml version="1.0"?><Document><Story/></Document>' >"$work/bare.icml"
expect 2 "cannot read the ICML of $work/bare.icml, ICML: " story S "$work/bare.icml"

# A picture that cannot be placed is told at import, naming the file and the record: one not
# found in an XPress Tags box is shown missing and the import goes on; a text file named as a
# picture is placed neither as a picture nor as text, through a box or the language's statement.
printf 'just text\n' >"$work/note.png"
printf '«fields picture»«put xpresstagged "<&pb(72,72,,,,,,,,,,,,,,,," & quote & picture & quote & ")>"»\n' >"$work/box.txt"
printf 'picture\n%s\n' "$work/none.png" >"$work/none.csv"
printf 'picture\n%s\n' "$work/note.png" >"$work/note.csv"
: >"$work/empty.txt"
expect 0 '^corvel-host: import: The picture "[^"]*/none\.png" was not found; its frame shows it as missing\. \(record 1\)$' \
    story P "$work/box.txt" story T "$work/empty.txt" import T P "$work/none.csv" header=1
expect 1 'note\.png" could not be placed into its frame: "The file is named as a picture but holds no picture"\. \(record 1\)' \
    story P "$work/box.txt" story T "$work/empty.txt" import T P "$work/note.csv" header=1
printf '<?xml version="1.0"?><?aid SnippetType="StoryInterchange"?><Document><Story Self="s"><ParagraphStyleRange><CharacterStyleRange><Content>«fields picture»«set filename of picture 1 to picture»</Content><Rectangle Width="10" Height="20" AnchoredPosition="0"/></CharacterStyleRange></ParagraphStyleRange></Story></Document>' >"$work/statement.icml"
expect 1 'note\.png" could not be placed into its frame: "The file is named as a picture but holds no picture"\. \(record 1\)' \
    story P "$work/statement.icml" story T "$work/empty.txt" import T P "$work/note.csv" header=1

# Big-endian UTF-16 tagged text is read as tagged text, as the little-endian form is.
printf '<UNICODE-MAC>\r\n<ParaStyle:Body>Hello\r\n' | iconv -f utf-8 -t utf-16be >"$work/be.body"
{ printf '\xfe\xff'; cat "$work/be.body"; } >"$work/tagged_be.txt"
expect 0 '' story S "$work/tagged_be.txt" text S "$work/be.txt"
[[ $(cat "$work/be.txt") == Hello ]] || { echo "FAILED: big-endian tagged text"; failures=$((failures + 1)); }
# A file name that is not UTF-8 is refused before anything runs; nothing is written anywhere.
mkdir "$work/names" && cp "$sample/empty.txt" "$work/names/$(printf 'data_\xff.csv')"
expect 2 'file name ".*data_\\xFF.csv" is not UTF-8' story P "$sample/prototype.txt" story T "$sample/empty.txt" \
    import T P "$work/names/$(printf 'data_\xff.csv')"
expect 2 'doc_\\xFF.hdoc" is not UTF-8' story P "$sample/prototype.txt" save "$work/names/$(printf 'doc_\xff.hdoc')"
[[ $(ls "$work/names" | wc -l) -eq 1 ]] || { echo "FAILED: a file was written for a name not UTF-8"; failures=$((failures + 1)); }
# Opening what is not a regular file fails at once.
mkfifo "$work/pipe.hdoc"
expect 4 "cannot open $work/pipe.hdoc" --open "$work/pipe.hdoc" story S "$sample/empty.txt"

# A locked prototype: the document keeps it enciphered, shows a banner in its place and still
# imports with it; only its password unlocks it. Passwords come from a file or standard input.
printf 'open sesame\n' >"$work/password.txt"
printf 'wrong\n' >"$work/wrong.txt"
proto=(story Prototype "$sample/prototype.txt" prototype Prototype)
expect 0 '^lock: ok$' "${proto[@]}" text Prototype "$work/before.txt" lock password=file:"$work/password.txt" \
    text Prototype "$work/banner.txt" save "$work/locked.hdoc"
grep -q 'Locked with Corvel Velmo' "$work/banner.txt" || { echo "FAILED: no banner"; failures=$((failures + 1)); }
grep -q 'put' "$work/banner.txt" && { echo "FAILED: the locked prototype shows its code"; failures=$((failures + 1)); }
expect 0 '^import: 50 records$' --open "$work/locked.hdoc" story Target "$sample/empty.txt" \
    import Target - "$sample/products.csv" header=1 record=10 'subfield=|' text Target "$work/locked-out.txt"
cmp -s "$work/catalog.txt" "$work/locked-out.txt" || { echo "FAILED: a locked prototype imports differently"; failures=$((failures + 1)); }
expect 1 '^corvel-host: unlock: error 0xA670C: The password is wrong. The prototype was locked by Ann.$' \
    --user Ann "${proto[@]}" lock password=- unlock password=file:"$work/wrong.txt" <"$work/password.txt"
expect 0 '^unlock: ok$' --open "$work/locked.hdoc" unlock password=- text Prototype "$work/unlocked.txt" <"$work/password.txt"
cmp -s "$work/before.txt" "$work/unlocked.txt" || { echo "FAILED: unlocking gives another prototype back"; failures=$((failures + 1)); }
expect 1 '^corvel-host: lock: error 0xA6709: ' lock password=file:"$work/password.txt"
# A copy saved locked; the open document stays unlocked and is saved so.
expect 0 "^save-copy: $work/copy.hdoc$" "${proto[@]}" save-copy "$work/copy.hdoc" password=file:"$work/password.txt" \
    text Prototype "$work/open.txt" save "$work/open.hdoc"
grep -q 'put' "$work/open.txt" || { echo "FAILED: save-copy locked the open document"; failures=$((failures + 1)); }
expect 0 '' --open "$work/copy.hdoc" text Prototype "$work/copy.txt"
grep -q 'Locked with Corvel Velmo' "$work/copy.txt" || { echo "FAILED: the copy is not locked"; failures=$((failures + 1)); }
expect 0 '^unlock: ok$' --open "$work/copy.hdoc" unlock password=file:"$work/password.txt"
# Unreadable or empty password sources stop the run before anything runs.
: >"$work/empty.txt"
expect 2 'cannot read the password file' "${proto[@]}" lock password=file:"$work/none.txt" save "$work/never.hdoc"
expect 2 'is empty' "${proto[@]}" lock password=file:"$work/empty.txt" save "$work/never.hdoc"
expect 2 'no password on standard input' "${proto[@]}" lock password=- save "$work/never.hdoc" </dev/null
[[ -e $work/never.hdoc ]] && { echo "FAILED: a run with a bad password source ran"; failures=$((failures + 1)); }
# A virtual clock makes the banner's date repeat.
expect 0 '^lock: ok$' --time 2030-01-02T03:04:05Z "${proto[@]}" lock password=file:"$work/password.txt" \
    text Prototype "$work/dated-banner.txt"
grep -q 'Velmo 2030-01-02' "$work/dated-banner.txt" || { echo "FAILED: --time does not date the banner"; failures=$((failures + 1)); }
expect 2 'bad value "yesterday" for "--time"' --time yesterday save "$work/never.hdoc"
# The same from the menus, with the sample's answers for the password dialog (on a virtual
# clock, so the wrong password's wait takes no time).
clock=(--time 2030-01-02T03:04:05Z)
expect 0 '^action: lock-prototype$' "${clock[@]}" --answers "$sample/lock.answers" story Prototype "$sample/prototype.txt" \
    story Target "$sample/empty.txt" select text:Prototype:0:0 action prototype action lock-prototype \
    save "$work/menu-locked.hdoc"
expect 0 '^import: 50 records$' --open "$work/menu-locked.hdoc" \
    import Target - "$sample/products.csv" header=1 record=10 'subfield=|' text Target "$work/menu-out.txt"
cmp -s "$work/catalog.txt" "$work/menu-out.txt" || { echo "FAILED: the menu's lock imports differently"; failures=$((failures + 1)); }
expect 0 'The password is wrong' "${clock[@]}" --open "$work/menu-locked.hdoc" --answers "$sample/unlock.answers" \
    select text:Prototype:0:0 action lock-prototype text Prototype "$work/menu-unlocked.txt" save "$work/menu-unlocked.hdoc"
cmp -s "$work/before.txt" "$work/menu-unlocked.txt" || { echo "FAILED: the menu's unlock gives another prototype back"; failures=$((failures + 1)); }
printf 'save-file: "%s" 1\ndialog 15130: set 0x1579BB "copy pw"; ok\n' "$work/menu-copy" >"$work/copy.answers"
expect 0 '^action: save-locked-copy$' --open "$work/menu-unlocked.hdoc" --answers "$work/copy.answers" \
    action save-locked-copy text Prototype "$work/menu-open.txt"
grep -q 'put' "$work/menu-open.txt" || { echo "FAILED: the menu's copy locked the open document"; failures=$((failures + 1)); }
expect 0 '' --open "$work/menu-copy.hdot" text Prototype "$work/menu-copy.txt"
grep -q 'Locked with Corvel Velmo' "$work/menu-copy.txt" || { echo "FAILED: the menu's copy is not locked"; failures=$((failures + 1)); }
printf 'save-file: cancel\n' >"$work/cancel.answers"
expect 0 '^action: save-locked-copy$' --open "$work/menu-unlocked.hdoc" --answers "$work/cancel.answers" \
    action save-locked-copy
# An empty password is refused with the field focused: a rule that stops there leaves the dialog
# waiting for an answer.
printf 'dialog 15130: set 0x1579BB ""; ok\n' >"$work/empty.answers"
expect 5 'empty.answers line 1: its steps leave dialog 15130 "Lock Prototype" open, focus on 0x1579BB' \
    --answers "$work/empty.answers" "${proto[@]}" select text:Prototype:0:0 action lock-prototype
expect 0 '^badge: off$' "${proto[@]}" badge off
expect 2 'bad value "maybe" for badge' badge maybe

# The host panel's fields: the focused one takes the character at its selection, the other at
# its end, and each hands the host its new text.
expect 0 '^host took 0x840A: Price «$' field 1 'Price ' select=6:6 action field1-char-1 fields
expect 0 '^field 1: a≥c$' field 1 abc select=1:2 action field1-char-4 fields
expect 0 '^field 2: ab�$' field 1 x select=0:0 field 2 ab action field2-fffd fields
expect 0 '^focus: field 1, selected 1:1$' field 2 ab field 1 x select=0:1 action field1-char-2 fields

[[ $failures -eq 0 ]] && echo "corvel-host: all cases passed"
exit $((failures > 0))
