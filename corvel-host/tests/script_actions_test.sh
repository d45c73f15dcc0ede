#!/usr/bin/env bash
# corvel-host's script actions end to end: the catalog's action file (its outputs, and the text
# file's import equal to the import action's), what call prints and how each kind of mistake
# ends the run. Usage: script_actions_test.sh PROGRAM SAMPLES_FOLDER
set -uo pipefail
program=$(realpath "$1")
samples=$(realpath "$2")
sample=$samples/catalog
work=$(mktemp -d)
# The runs' own home: the session's data corvel-host writes at the end stays in the scratch folder.
export HOME=$work/home
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# shellcheck source=expect.sh
source "$(dirname "$0")/expect.sh"

# The catalog's actions run from a folder that has the samples and a build/catalog folder, as
# the repository's folder has.
cd "$work" || exit 1
ln -s "$samples" samples
mkdir -p build/catalog
output=$("$program" --no-progress run samples/catalog/catalog.actions 2>&1) || fail "catalog.actions: $output"
[[ $output == $'ZQDI: 50\nZQXL: 50' ]] || fail "catalog.actions printed: $output"
for kind in csv xlsx; do
    for file in scripted-$kind.hdoc scripted-$kind.tagged scripted-$kind.txt; do
        [[ -s build/catalog/$file ]] || fail "catalog.actions wrote no $file"
    done
    [[ $(grep -c '^Sizes: ' "build/catalog/scripted-$kind.txt") -eq 50 ]] || fail "$kind: not 50 records"
done
expect 0 '^import: 50 records$' story Prototype "$sample/prototype.txt" story Target "$sample/empty.txt" \
    import Target Prototype "$sample/products.csv" header=1 record=10 'subfield=|' text Target "$work/import.txt"
cmp -s build/catalog/scripted-csv.txt "$work/import.txt" || fail "the scripted import differs from import's"
grep -qx 'Sizes: M L XL ' build/catalog/scripted-xlsx.txt || fail "the workbook's sub-fields"
# A saved document opens with its story.
expect 0 '' --open build/catalog/scripted-csv.hdoc text Target "$work/reopened.txt"
cmp -s "$work/import.txt" "$work/reopened.txt" || fail "the saved scripted document"

proto=(story P "$sample/prototype.txt" story T "$sample/empty.txt")
# Text given to the script, objects as parameters, a method with nothing to return.
expect 0 '^ZQDS: 2$' "${proto[@]}" call document ZQDS OVpr=story:P OVta=frame:T \
    'OVfs="code,name\nP1,One\nP2,Two\n"' 'OVfm=enum:ovWm'
expect 0 '^ZQUH: ok$' "${proto[@]}" call document ZQUH OVta=T
# A refused parameter: its message, exit 1, and nothing after it runs.
expect 1 '^corvel-host: ZQDI: error 0xA6700: The data file does not exist\.$' "${proto[@]}" \
    call document ZQDI OVpr=P OVta=T OVff=file:"$work/none.csv" save "$work/never.hdoc"
[[ -e $work/never.hdoc ]] && fail "a run went on after a failed call"
expect 1 '^corvel-host: ZQDI: error 0xA6700: The first record must be a whole number of 1 or more\.$' \
    "${proto[@]}" call document ZQDI OVpr=P OVta=T OVfr=0
expect 1 '^corvel-host: ZQZZ: error 0xF00020: ' call document ZQZZ
# Properties: a value read back, and a refused one with the core's text.
expect 0 '^ZQNM: "Products"$' "${proto[@]}" set story:T ZQNM Products get story:T ZQNM
expect 1 '^corvel-host: ZQPR: error 0xA6706: This object has no data of that kind\.$' "${proto[@]}" \
    get story:P ZQPR
# Mistakes in what the actions name: exit 2.
expect 2 'no story "Nobody"' call story:Nobody ZQUH
expect 2 'cannot read .*none.bin' "${proto[@]}" set story:P ZQlp bytes:"$work/none.bin"
expect 2 'call: bad value "\[1" of OVfs: ' call document ZQDS 'OVfs=[1'
# An action file is read whole first: a mistake on any line runs nothing and names the line.
printf 'story P %s\n# a comment\n\nsave %s\nsav %s\n' "$sample/prototype.txt" "$work/early.hdoc" "$work/late.hdoc" \
    >"$work/bad.actions"
expect 2 "^corvel-host: $work/bad.actions:5: unknown action \"sav\"" run "$work/bad.actions"
[[ -e $work/early.hdoc ]] && fail "an action file with a mistake ran"
expect 2 "cannot read the action file $work/none.actions" run "$work/none.actions"
printf 'run %s\n' "$work/bad.actions" >"$work/nested.actions"
expect 2 "nested.actions:1: run cannot stand in an action file" run "$work/nested.actions"

[[ $failures -eq 0 ]] && echo "script actions: all cases passed"
exit $((failures > 0))
