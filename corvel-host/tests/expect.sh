# What corvel-host's end-to-end scripts share: `expect CODE PATTERN ARGS...` runs $program with
# the arguments (and --no-progress) and counts a failure in $failures unless it exits with CODE
# and its output matches PATTERN.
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
