#!/bin/sh
# Runs every fuzzer of a fuzz build for a bounded time each: over its seed corpus in
# fuzz/corpus/<name>/ and a working corpus in <build>/corpus/<name>/ that grows from run to
# run. An input that crashes, trips a sanitizer or breaks a harness's property is written to
# <build>/findings/; the exit status is then non-zero. Each fuzzer's log is <build>/<name>.log.
#
# usage: fuzz/run.sh BUILD_DIR [SECONDS_EACH]
# FUZZ_ONLY="record_path schedule" in the environment runs only the fuzzers named.
set -u
build=${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS_EACH]}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
export LSAN_OPTIONS="suppressions=$here/lsan.supp"
mkdir -p "$build/findings"

# Executions per second, from libFuzzer's final statistics.
rate() {
    if [ "$2" -gt 0 ] 2>/dev/null; then echo $(($1 / $2)); else echo "?"; fi
}

found=0
for fuzzer in "$build"/fuzz/fuzz_*; do
    name=${fuzzer##*/fuzz_}
    case " ${FUZZ_ONLY:-$name} " in
    *" $name "*) ;;
    *) continue ;;
    esac
    case $name in
    load_months)
        # The whole file and one byte more: a damage anywhere in it reaches the window. Qt's
        # caches grow while it paints, so libFuzzer's per-input leak check would run on nearly
        # every input; leaks are the replay's under the asan preset.
        options="-max_len=503273 -detect_leaks=0" ;;
    record_path)
        # Its inputs describe a whole data file in a few patches; a kilobyte holds plenty.
        options="-max_len=1024 -detect_leaks=0" ;;
    *)
        options="" ;;
    esac
    mkdir -p "$build/corpus/$name"
    # shellcheck disable=SC2086 # the options are separate words
    "$fuzzer" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$name-" $options \
        "$build/corpus/$name" "$here/corpus/$name" >"$build/$name.log" 2>&1
    status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/$name.log")
    time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$build/$name.log")
    if [ "$status" -eq 0 ]; then
        printf '%-12s ok      %9s runs in %s s (%s exec/s)\n' "$name" "${runs:-?}" "${time:-?}" \
        "$(rate "${runs:-0}" "${time:-0}")"
    else
        found=1
        printf '%-12s FOUND   see %s and %s/findings/\n' "$name" "$build/$name.log" "$build"
    fi
done
exit $found
