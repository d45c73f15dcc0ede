#!/usr/bin/env bash
# What corvel-host loads: a run that neither downloads, draws, places a PDF nor reads a workbook
# loads no libcurl, no drawing library, no PDF library and no libzip (they are opened on first
# use); a run that draws opens the drawing module, and with it cairo; a run that imports a
# workbook opens libzip. The dynamic linker's own record of the files it opens is read
# (LD_DEBUG=files).
# Usage: startup_libraries_test.sh PROGRAM SAMPLE_FOLDER
set -uo pipefail
program=$(realpath "$1")
sample=$(realpath "$2")
work=$(mktemp -d)
export HOME=$work/home
trap 'rm -rf "$work"' EXIT
failures=0

# opened LOG NAME: whether the run whose record is LOG opened a library whose file name starts NAME.
opened() { grep -Eq "file=([^ ]*/)?$2" "$1"; }

LD_DEBUG=files "$program" --no-progress story Target "$sample/empty.txt" >/dev/null 2>"$work/start.log" ||
    { echo "FAILED: corvel-host without drawing"; failures=$((failures + 1)); }
for library in libcurl libcairo libpoppler libglib CorvelDrawing.so HostPDFBoxes.so libzip libcrypto; do
    if opened "$work/start.log" "$library"; then
        echo "FAILED: a run that draws nothing opened $library"
        failures=$((failures + 1))
    fi
done
opened "$work/start.log" Corvel.so || { echo "FAILED: the core plug-in was not loaded"; failures=$((failures + 1)); }

LD_DEBUG=files "$program" --no-progress story Target "$sample/empty.txt" pdf "$work/out.pdf" >/dev/null \
    2>"$work/draw.log" || { echo "FAILED: corvel-host pdf"; failures=$((failures + 1)); }
for library in CorvelDrawing.so libcairo; do
    opened "$work/draw.log" "$library" || { echo "FAILED: a run that draws did not open $library"; failures=$((failures + 1)); }
done
[[ -s $work/out.pdf ]] || { echo "FAILED: no PDF written"; failures=$((failures + 1)); }

(cd "$sample" && LD_DEBUG=files "$program" --no-progress story Prototype prototype.txt story Target empty.txt \
    import Target Prototype products.xlsx header=1 last=1 text Target "$work/workbook.txt" >/dev/null \
    2>"$work/workbook.log") || { echo "FAILED: corvel-host import of a workbook"; failures=$((failures + 1)); }
opened "$work/workbook.log" libzip || { echo "FAILED: a run that reads a workbook did not open libzip"; failures=$((failures + 1)); }
[[ -s $work/workbook.txt ]] || { echo "FAILED: no text imported from the workbook"; failures=$((failures + 1)); }

exit $((failures > 0))
