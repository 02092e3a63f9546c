#!/usr/bin/env bash
# Runs every benchmark of a bench build in one go and prints one table: the hot paths
# (Google Benchmark), then each target's figure beside its yardstick measured in the same
# run, with the ratio and PASS or MISS. Rows marked "ref" are context for reading a figure,
# with no target of their own.
#
# usage: bench/run.sh BUILD_DIR     (BUILD_DIR as configured by the bench preset)
#
# BENCH_ROUNDS (default 12) and BENCH_RUNS (default 4) set the whole-process timings: every
# command of a comparison runs BENCH_RUNS times per round, round after round, so the
# commands take turns and a spell of noise on a shared machine falls on all of them rather
# than on whichever hyperfine happened to be running. BENCH_MEMORY_RUNS (default 15) sets
# the /usr/bin/time runs of each program, BENCH_REPETITIONS (default 5) the Google Benchmark
# repetitions, BENCH_FILTER (default all) which benchmarks run.
#
# The table shows medians. Raw results land in BUILD_DIR/bench-results/. A MISS is
# reported, not an error: the exit status is non-zero only when something could not be
# measured.
set -euo pipefail

build=${1:?usage: bench/run.sh BUILD_DIR}
build=$(cd "$build" && pwd)
rounds=${BENCH_ROUNDS:-12}
runs=${BENCH_RUNS:-4}
memory_runs=${BENCH_MEMORY_RUNS:-15}
repetitions=${BENCH_REPETITIONS:-5}
bin=$build/bench
program=$build/app/skiftora
results=$build/bench-results
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in hyperfine jq /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (make bench installs it)" >&2; exit 1; }
done
for exe in "$program" "$bin/skiftora_bench" "$bin/minimal_window" "$bin/bench_store" \
    "$bin/startup_phases"; do
    [ -x "$exe" ] || { echo "missing: $exe (build the bench preset first)" >&2; exit 1; }
done

mkdir -p "$results" "$work/runtime" "$work/xdg/skiftora64" "$work/store" "$work/copy"
chmod 700 "$work/runtime"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 XDG_RUNTIME_DIR=$work/runtime

# One data folder with the sample person, used by the program's start-up (as its
# XDG_DATA_HOME) and by --pdf; copies of the same file for the load+save round trips and for
# cp, whose target exists beforehand as the data file does for a save. All on one file system.
data=$work/xdg/skiftora64
"$bin/bench_store" prepare "$data"
cp "$data/pel_vik0.dat" "$work/store/pel_vik0.dat"
cp "$data/pel_vik0.dat" "$work/copy/source.dat"
cp "$data/pel_vik0.dat" "$work/copy/target.dat"
file_size=$(stat -c %s "$work/copy/source.dat")

# hyperfine in rounds: OUT.json gets every command's times of all rounds, and one line per
# command is printed. Arguments after OUT go to hyperfine (-n NAME COMMAND ...).
timed_rounds() {
    local out=$1
    shift
    for ((r = 0; r < rounds; ++r)); do
        # Its warnings about outliers would repeat every round; its errors are shown.
        if ! hyperfine -N --style none --warmup 2 --runs "$runs" \
            --export-json "$work/round-$r.json" "$@" >/dev/null 2>"$work/hyperfine.err"; then
            cat "$work/hyperfine.err" >&2
            exit 1
        fi
    done
    jq -s '{results: ([.[].results[]] | group_by(.command)
            | map({command: .[0].command, times: (map(.times) | add | sort)})
            | map(. + {median: .times[(.times | length) / 2 | floor],
                       min: .times[0], max: .times[-1]}))}' \
        "$work"/round-*.json >"$out"
    rm -f "$work"/round-*.json
    jq -r '.results[] | "\(.command): median \(.median * 1e5 | round / 100) ms, " +
        "min \(.min * 1e5 | round / 100) ms, max \(.max * 1e5 | round / 100) ms, " +
        "\(.times | length) runs"' "$out"
}

# --- Hot paths -------------------------------------------------------------------------
echo "== Google Benchmark: hot paths (median of $repetitions repetitions)"
"$bin/skiftora_bench" --benchmark_repetitions="$repetitions" \
    --benchmark_filter="${BENCH_FILTER:-.}" \
    --benchmark_display_aggregates_only=true \
    --benchmark_out="$results/hotpaths.json" --benchmark_out_format=json

# --- Whole processes -------------------------------------------------------------------
first_frame_env=(env SKIFTORA_EXIT_AFTER_FIRST_FRAME=1 XDG_DATA_HOME="$work/xdg")
# Each must leave by itself after its first frame; a hang would stall hyperfine.
for exe in "$program" "$bin/minimal_window"; do
    if ! timeout 30 "${first_frame_env[@]}" "$exe"; then
        echo "$exe did not leave after its first frame" >&2
        exit 1
    fi
done

echo
echo "== hyperfine: start-up to the first painted frame, offscreen"
SKIFTORA_EXIT_AFTER_FIRST_FRAME=1 XDG_DATA_HOME="$work/xdg" \
    timed_rounds "$results/startup.json" \
    -n skiftora "$program" \
    -n minimal_window "$bin/minimal_window" \
    -n "minimal_window --text" "$bin/minimal_window --text"

echo
echo "== start-up phases, timed inside main() (median of 11 runs, ms)"
phases() { # KIND
    for ((i = 0; i < 11; ++i)); do
        XDG_DATA_HOME="$work/xdg" "$bin/startup_phases" "$1"
    done | awk '{ for (i = 2; i <= NF; i += 2) { name[i] = $(i - 1); v[i, NR] = $i } }
        END {
            for (i = 2; i <= NF; i += 2) {
                n = 0
                for (r = 1; r <= NR; ++r) s[++n] = v[i, r]
                for (a = 1; a <= n; ++a) for (b = a + 1; b <= n; ++b)
                    if (s[b] < s[a]) { t = s[a]; s[a] = s[b]; s[b] = t }
                printf "%s %.1f  ", name[i], s[int((n + 1) / 2)]
            }
            print ""
        }'
}
echo "skiftora:       $(phases skiftora)"
echo "minimal_window: $(phases empty)"

echo
echo "== hyperfine: skiftora --pdf for one month"
timed_rounds "$results/pdf.json" \
    -n "skiftora --pdf" \
    "$program --person 0 --year 2026 --month 4 --pdf $work/report.pdf --data-dir $data"

echo
echo "== hyperfine: LoadPerson + SavePerson of a $file_size-byte file, and cp of it"
timed_rounds "$results/loadsave.json" \
    -n cp "cp $work/copy/source.dat $work/copy/target.dat" \
    -n "cp --version" "cp --version" \
    -n "load+save" "$bin/bench_store loadsave $work/store" \
    -n "process start" "$bin/bench_store start $work/store"

# Peak resident memory of one start-up to the first frame, median of several runs.
peak_kib() {
    local samples=()
    for ((i = 0; i < memory_runs; ++i)); do
        "${first_frame_env[@]}" /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>&1
        samples+=("$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' \
            "$work/time.txt")")
    done
    printf '%s\n' "${samples[@]}" | sort -n |
        awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
echo
echo "== /usr/bin/time -v: peak memory after start-up (median of $memory_runs runs each)"
program_kib=$(peak_kib "$program")
minimal_kib=$(peak_kib "$bin/minimal_window")
text_kib=$(peak_kib "$bin/minimal_window" --text)
echo "skiftora $program_kib KiB, minimal_window $minimal_kib KiB," \
    "minimal_window --text $text_kib KiB"

# --- The table -------------------------------------------------------------------------
hyperfine_ms() { # FILE NAME [STATISTIC]
    jq -r --arg n "$2" --arg s "${3:-median}" \
        '.results[] | select(.command == $n) | .[$s] * 1000' "$1"
}
# The median over repetitions, or the single run of a benchmark that has no repetitions.
hot_paths() {
    jq -r '.benchmarks[]
        | select((.run_type == "aggregate" and .aggregate_name == "median")
                 or (.run_type == "iteration" and .repetitions == 1))
        | [.run_name, .real_time, .time_unit, (.median_ms // ""), (.p99_ms // "")] | @tsv' \
        "$results/hotpaths.json"
}
hot_paths >"$work/hot.tsv"
hot_ms() { # RUN_NAME
    awk -F'\t' -v n="$1" '$1 == n {
        f = $3 == "ns" ? 1e-6 : $3 == "us" ? 1e-3 : $3 == "ms" ? 1 : 1e3; print $2 * f }' \
        "$work/hot.tsv"
}
keystroke=$(awk -F'\t' '$1 ~ /^BM_Keystroke/ { print $4, $5 }' "$work/hot.tsv")

echo
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
echo "== Results: $(nproc) cores, $cpu," \
    "Qt $(qtpaths6 --qt-version 2>/dev/null || echo '?')"
awk -F'\t' -v OFS='' \
    -v su_p="$(hyperfine_ms "$results/startup.json" skiftora)" \
    -v su_m="$(hyperfine_ms "$results/startup.json" minimal_window)" \
    -v su_t="$(hyperfine_ms "$results/startup.json" "minimal_window --text")" \
    -v su_p_min="$(hyperfine_ms "$results/startup.json" skiftora min)" \
    -v su_m_min="$(hyperfine_ms "$results/startup.json" minimal_window min)" \
    -v mem_p="$program_kib" -v mem_m="$minimal_kib" -v mem_t="$text_kib" \
    -v key="$keystroke" \
    -v cp="$(hyperfine_ms "$results/loadsave.json" cp)" \
    -v cpv="$(hyperfine_ms "$results/loadsave.json" "cp --version")" \
    -v ls_proc="$(hyperfine_ms "$results/loadsave.json" "load+save")" \
    -v ls_start="$(hyperfine_ms "$results/loadsave.json" "process start")" \
    -v ls_in="$(hot_ms BM_LoadPersonSavePerson)" \
    -v cp_in="$(hot_ms BM_CopyFileInProcess)" \
    -v pdf="$(hyperfine_ms "$results/pdf.json" "skiftora --pdf")" \
    -v size="$file_size" '
function row(what, figure, yardstick, ratio, target, verdict) {
    printf "%-44s %-11s %-36s %-7s %-8s %s\n", what, figure, yardstick, ratio, target, verdict
}
function ratio_row(what, a, b, unit, limit, yard, verdict) {
    if (a + 0 <= 0 || b + 0 <= 0) {
        row(what, "n/a", yard, "", "", "not measured")
        return
    }
    r = a / b
    if (limit > 0)
        verdict = r <= limit ? "PASS" : "MISS"
    row(what, sprintf("%.2f %s", a, unit), sprintf("%s %.2f %s", yard, b, unit),
        sprintf("%.2fx", r), limit > 0 ? sprintf("<= %.1fx", limit) : "", verdict)
}
function below_row(what, v, limit) {
    if (v == "") {
        row(what, "n/a", "", "", sprintf("< %g ms", limit), "not measured")
        return
    }
    row(what, sprintf("%.3f ms", v), "", "", sprintf("< %g ms", limit), v < limit ? "PASS" : "MISS")
}
{
    name = $1
    sub(/\/iterations:.*/, "", name)
    sub(/^BM_/, "", name)
    hot[++n] = sprintf("%-44s %.4g %s", name, $2, $3)
}
END {
    row("measure", "figure", "yardstick", "ratio", "target", "")
    row("-------", "------", "---------", "-----", "------", "")
    for (i = 1; i <= n; ++i) print hot[i]
    row("skiftora --pdf, one month (whole process)", sprintf("%.2f ms", pdf), "", "", "", "")
    ratio_row("start-up to first frame", su_p, su_m, "ms", 1.3, "minimal_window")
    ratio_row("  ref: same, window with one line of text", su_p, su_t, "ms", 0,
              "minimal_window --text", "ref")
    ratio_row("  ref: fastest run of each", su_p_min, su_m_min, "ms", 0, "minimal_window",
              "ref")
    ratio_row("peak memory after start-up", mem_p / 1024, mem_m / 1024, "MiB", 1.3,
              "minimal_window")
    ratio_row("  ref: same, window with one line of text", mem_p / 1024, mem_t / 1024, "MiB", 0,
              "minimal_window --text", "ref")
    split(key, k, " ")
    below_row("keystroke + row repaint, median", k[1], 2)
    below_row("keystroke + row repaint, 99th percentile", k[2], 16)
    ratio_row("LoadPerson+SavePerson (in process) vs cp", ls_in, cp, "ms", 3,
              sprintf("cp of %d B", size))
    ratio_row("  ref: both as whole processes", ls_proc, cp, "ms", 0, "cp", "ref")
    ratio_row("  ref: both without process start", ls_in, cp_in, "ms", 0,
              "copy_file_range in process", "ref")
    row("  ref: process start alone: bench_store, cp", sprintf("%.2f ms", ls_start),
        sprintf("cp --version %.2f ms", cpv), "", "", "ref")
}' "$work/hot.tsv"
echo
echo "Raw results: $results/"
