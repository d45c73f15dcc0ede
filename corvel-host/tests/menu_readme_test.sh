#!/usr/bin/env bash
# The guide's imports from the menus (docs/menus.md), run as the guide shows them: each command
# of the section's code blocks, from the source folder, with the built program in place of
# build/release/corvel-host and a scratch folder in place of build/menu. Then each run's output
# is checked against the command-line import of the same data.
# Usage: menu_readme_test.sh PROGRAM SOURCE_FOLDER
set -uo pipefail
program=$(realpath "$1")
root=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The guide's `HOME=$(mktemp -d)` makes its folders in the scratch folder.
export TMPDIR=$work HOME=$work/home
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# shellcheck source=expect.sh
source "$(dirname "$0")/expect.sh"

# The section's indented lines, each command with its continued lines joined.
commands=()
while IFS= read -r line; do
    commands+=("$line")
done < <(awk '/^## Importing from the menus/ { inside = 1; next } /^## / { inside = 0 }
              inside && /^    / { sub(/^    /, ""); print }' "$root/docs/menus.md" |
    sed -e ':joined' -e '/\\$/ { N; s/\\\n *//; b joined }')
[[ ${#commands[@]} -ge 6 ]] || fail "the guide's menu section shows ${#commands[@]} commands"

clipboard_sum=$(sha256sum <"$root/samples/catalog/clipboard.csv")
cd "$root" || exit 1
index=0
for command in "${commands[@]}"; do
    index=$((index + 1))
    command=${command//build\/release\/corvel-host/\"$program\"}
    command=${command//build\/menu/\"$work\/menu\"}
    command=${command//build\/prefs/\"$work\/prefs\"}
    bash -c "$command" >"$work/run-$index.out" 2>&1 || { fail "docs/menus.md: $command:"; cat "$work/run-$index.out"; }
done
# Which run wrote what: the output of the one whose command ends with the action.
output_of() {
    local n
    for n in "${!commands[@]}"; do
        [[ ${commands[$n]} == *"$1"* ]] && { cat "$work/run-$((n + 1)).out"; return; }
    done
}

catalog=(story Prototype samples/catalog/prototype.txt story Target samples/catalog/empty.txt
    import Target Prototype)
menu=$work/menu
expect 0 'import: 50 records' "${catalog[@]}" samples/catalog/products.csv header=1 record=10 'subfield=|' \
    text Target "$work/catalog.txt"
cmp -s "$menu/catalog.txt" "$work/catalog.txt" || fail "the menu's catalog differs from the command line's"
[[ -s $menu/catalog.hdoc ]] || fail "the menu's catalog was not saved"

# The preferences run: the catalog's first ten products, their sizes split at "|"; saved.
head -30 "$work/catalog.txt" | cmp -s - "$work/prefs/catalog.txt" || fail "the preferences run's text: $(head -3 "$work/prefs/catalog.txt")"
[[ -s $work/prefs/catalog.hdoc ]] || fail "the preferences run's document was not saved"

# The workbook's first sheet with the cells' formatting, as formatting=1 imports it.
expect 0 'import: 50 records' "${catalog[@]}" samples/catalog/products.xlsx header=1 'subfield=|' formatting=1 \
    text Target "$work/workbook.txt"
cmp -s "$menu/workbook.txt" "$work/workbook.txt" || fail "the menu's workbook differs from formatting=1's"
grep -q 'dialog 15140 "Excel Options for products.xlsx": ok' <<<"$(output_of import-workbook)" ||
    fail "the Excel options were not shown: $(output_of import-workbook)"

# The clipboard's four products, named in Greek and Pinyin; the clipboard file is left alone.
for line in 'Σφυρί Ελαφρύ G001' 'Κανάτα Κλασική G002' 'Qīng chuízi C001' 'Cháhú C002'; do
    grep -qx "$line" "$menu/clipboard.txt" || fail "the clipboard's import lacks \"$line\""
done
[[ $(grep -c '^Sizes:' "$menu/clipboard.txt") -eq 4 ]] || fail "the clipboard's import is not four records"
[[ $(sha256sum <samples/catalog/clipboard.csv) == "$clipboard_sum" ]] || fail "the clipboard's sample file changed"

# The parse tree of the prototype, its statements one a line.
grep -q '^stmtlist$' "$menu/tree.txt" && grep -q 'subfieldseparator\|put' "$menu/tree.txt" ||
    fail "no parse tree on the clipboard: $(head -5 "$menu/tree.txt")"

# The dictionary's headers: the import brought them up to date under their progress.
expect 0 'update: Entries' layout samples/dictionary/layout.json story Prototype samples/dictionary/prototype.txt \
    import Entries Prototype samples/dictionary/entries.csv header=1 record=10 update Entries \
    report "$work/dictionary.json"
cmp -s "$menu/dictionary.json" "$work/dictionary.json" || fail "the menu's dictionary differs from import and update's"
output=$(output_of samples/dictionary/menu.answers)
grep -qx 'corvel-host: Update Running Headers' <<<"$output" &&
    grep -q '^corvel-host: Update Running Headers: 100%' <<<"$output" &&
    grep -q '^corvel-host: The import is complete. Rate: [0-9]* records per minute.$' <<<"$output" ||
    fail "the dictionary's run did not show its header progress: $output"

# The guide's cancel: at the poll that starts the records, under a clock that moves only while the
# run waits, so that it falls at the same place every run; the run ends with status 0.
output=$(output_of samples/catalog/cancel.answers)
grep -qx 'corvel-host: The import was cancelled.' <<<"$output" && ! grep -q 'not used\|disabled' <<<"$output" &&
    grep -qx 'action: import' <<<"$output" && [[ -f $menu/cancelled.txt ]] &&
    [[ $(grep -c '^Sizes:' "$menu/cancelled.txt") -eq 0 ]] || fail "the guide's cancelled menu import: $output"

[[ $failures -eq 0 ]] || { echo "$failures failure(s)"; exit 1; }
echo "all menu runs of the guide passed"
