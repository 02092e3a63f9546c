#!/usr/bin/env bash
# Runs every benchmark of a bench build in one go and prints one table: the hot paths
# (Google Benchmark), then each target's figure beside its yardstick, measured in the same
# interleaved rounds, with the ratio, its spread and PASS or MISS. Rows marked "ref" are
# context for reading a figure, with no target of their own.
#
# usage: bench/run.sh BUILD_DIR     (BUILD_DIR as configured by the bench preset)
#
# Whole processes run through bench/interleave: the commands of a comparison take turns, one
# run each per round, the first in the round rotating, so a spell of noise on a shared
# machine falls on all of them rather than on one. A ratio is the median of the per-round
# ratios; the brackets give the 10th and 90th percentile of the same. BENCH_ROUNDS (default
# 40) sets the rounds of each comparison, BENCH_WARMUP (default 3) the uncounted rounds
# before them, BENCH_REPETITIONS (default 5) the Google Benchmark repetitions and
# BENCH_FILTER (default all) which of those benchmarks run.
#
# The yardsticks: bench/yardstick_window (a QMainWindow with a 5 x 3 QTableWidget, built
# with the program's flags, leaving after its first frame through the program's own switch)
# for start-up and peak memory, offscreen and under Xvfb; `bench_store floor` (read the
# file, write a temporary file beside it, fdatasync, rename, fsync the folder) for load +
# save, in the same program as `bench_store loadsave`; the yardstick's table paint for the
# grid's first paint, counted in instructions by callgrind (bench/paint_instructions.sh).
#
# Raw results land in BUILD_DIR/bench-results/. A MISS is reported, not an error: the exit
# status is non-zero only when something could not be measured.
set -euo pipefail

build=${1:?usage: bench/run.sh BUILD_DIR}
build=$(cd "$build" && pwd)
rounds=${BENCH_ROUNDS:-40}
warmup=${BENCH_WARMUP:-3}
repetitions=${BENCH_REPETITIONS:-5}
bin=$build/bench
program=$build/app/skiftora
results=$build/bench-results
# On the build's own file system (not a tmpfs /tmp), so the syncs of load + save and of its
# floor reach a disk as they do in a user's home folder.
work=$(mktemp -d "$build/bench-work.XXXXXX")
trap 'rm -rf "$work"' EXIT

for tool in jq xvfb-run xauth valgrind; do
    command -v "$tool" >/dev/null || { echo "missing: $tool (make bench installs it)" >&2; exit 1; }
done
for exe in "$program" "$bin/skiftora_bench" "$bin/yardstick_window" "$bin/bench_store" \
    "$bin/interleave" "$bin/startup_phases"; do
    [ -x "$exe" ] || { echo "missing: $exe (build the bench preset first)" >&2; exit 1; }
done

mkdir -p "$results" "$work/runtime" "$work/xdg/skiftora64" "$work/store" "$work/floor"
chmod 700 "$work/runtime"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 XDG_RUNTIME_DIR=$work/runtime

# One data folder with the sample person, used by the program's start-up (as its
# XDG_DATA_HOME) and by the command line; copies of the same file for load + save and for
# its floor. All on one file system.
data=$work/xdg/skiftora64
"$bin/bench_store" prepare "$data"
cp "$data/pel_vik0.dat" "$work/store/pel_vik0.dat"
cp "$data/pel_vik0.dat" "$work/floor/pel_vik0.dat"
file_size=$(stat -c %s "$data/pel_vik0.dat")

# interleave with this script's rounds: OUT.tsv, then NAME COMMAND ... [-- NAME COMMAND ...].
interleaved() {
    local out=$1
    shift
    "$bin/interleave" "$rounds" "$warmup" "$out" "$@"
}

# --- Hot paths -------------------------------------------------------------------------
echo "== Google Benchmark: hot paths (median of $repetitions repetitions)"
"$bin/skiftora_bench" --benchmark_repetitions="$repetitions" \
    --benchmark_filter="${BENCH_FILTER:-.}" \
    --benchmark_display_aggregates_only=true \
    --benchmark_out="$results/hotpaths.json" --benchmark_out_format=json

# --- Start-up and peak memory ----------------------------------------------------------
first_frame_env=(env SKIFTORA_EXIT_AFTER_FIRST_FRAME=1 XDG_DATA_HOME="$work/xdg")
# The X server of the Xvfb runs: one for all of them, at a common desktop depth, no TCP.
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp")
# Each must leave by itself after its first frame; a hang would stall the rounds.
for exe in "$program" "$bin/yardstick_window"; do
    if ! timeout 30 "${first_frame_env[@]}" "$exe" ||
        ! timeout 30 "${xvfb[@]}" "${first_frame_env[@]}" QT_QPA_PLATFORM=xcb "$exe"; then
        echo "$exe did not leave after its first frame" >&2
        exit 1
    fi
done

startup_pair=(yardstick "$bin/yardstick_window" -- skiftora "$program")
echo
echo "== start-up to the first painted frame and peak memory, offscreen" \
    "($rounds interleaved rounds)"
"${first_frame_env[@]}" "$bin/interleave" "$rounds" "$warmup" "$results/startup-offscreen.tsv" \
    "${startup_pair[@]}"
echo
echo "== the same under Xvfb (xcb)"
"${xvfb[@]}" "${first_frame_env[@]}" QT_QPA_PLATFORM=xcb \
    "$bin/interleave" "$rounds" "$warmup" "$results/startup-xvfb.tsv" "${startup_pair[@]}"

echo
echo "== start-up phases of the program, timed inside main() (median of 11 runs, ms)"
for ((i = 0; i < 11; ++i)); do
    XDG_DATA_HOME="$work/xdg" "$bin/startup_phases"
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

# --- Command line ----------------------------------------------------------------------
month=(--person 0 --year 2026 --month 4 --data-dir "$data")
echo
echo "== the command line, one call each, beside the program's bare start (--version)"
interleaved "$results/commandline.tsv" \
    "--version" "$program" --version -- \
    "--summary" "$program" "${month[@]}" --summary -- \
    "--csv" "$program" "${month[@]}" --csv "$work/report.csv" -- \
    "--pdf" "$program" "${month[@]}" --pdf "$work/report.pdf"

# --- Load + save -----------------------------------------------------------------------
echo
echo "== LoadPerson + SavePerson of the $file_size-byte file, beside the durable floor of the two"
echo "   files a save writes (the version that keeps the file it replaces, and the file)"
# A version as large as a save packs it (the versions below replace it with a real one).
gzip -6 -c "$data/pel_vik0.dat" >"$work/floor/version.gz"
interleaved "$results/loadsave.tsv" \
    floor "$bin/bench_store" floor2 "$work/floor" -- \
    "load+save" "$bin/bench_store" loadsave "$work/store" -- \
    "process start" "$bin/bench_store" start "$work/store"

# --- Many files and versions -----------------------------------------------------------
# A person who has saved every few minutes for a week: 3,000 versions of the sample file
# (none old enough to thin), and the same person with four full files, for start-up; 10 and
# 1,000 versions beside them for --versions. The save with none starts from a folder without
# versions (each round adds one, so it ends with as many versions as rounds).
echo
echo "== preparing data folders with 10, 1,000 and 3,000 versions"
for n in 10 1000 3000; do
    mkdir -p "$work/v$n"
    cp "$data/pel_vik0.dat" "$work/v$n/pel_vik0.dat"
    "$bin/bench_store" versions "$work/v$n" "$n"
done
mkdir -p "$work/xdg0" "$work/xdg4/skiftora64" "$work/nosave"
cp -r "$work/v3000/." "$work/xdg4/skiftora64/"
"$bin/bench_store" eras "$work/xdg4/skiftora64"
cp "$data/pel_vik0.dat" "$work/nosave/pel_vik0.dat"
cp "$data/pel_vik0.dat" "$work/floor/pel_vik0.dat"
cp "$(ls "$work/v10/versioner/"*.gz | head -1)" "$work/floor/version.gz"

echo
echo "== start-up by the person's data: empty, the sample, four files + 3,000 versions"
by_data=(yardstick env XDG_DATA_HOME="$work/xdg" "$bin/yardstick_window" --
    empty env XDG_DATA_HOME="$work/xdg0" "$program" --
    sample env XDG_DATA_HOME="$work/xdg" "$program" --
    "4 files+3000 versions" env XDG_DATA_HOME="$work/xdg4" "$program")
env SKIFTORA_EXIT_AFTER_FIRST_FRAME=1 "$bin/interleave" "$rounds" "$warmup" \
    "$results/startup-data-offscreen.tsv" "${by_data[@]}"
echo
echo "== the same under Xvfb (xcb)"
"${xvfb[@]}" env SKIFTORA_EXIT_AFTER_FIRST_FRAME=1 QT_QPA_PLATFORM=xcb \
    "$bin/interleave" "$rounds" "$warmup" "$results/startup-data-xvfb.tsv" "${by_data[@]}"

echo
echo "== a save (load + save, a version kept) with none and with 3,000 versions, beside the" \
    "floor of its two files"
interleaved "$results/save-versions.tsv" \
    floor2 "$bin/bench_store" floor2 "$work/floor" -- \
    "save, no versions" "$bin/bench_store" loadsave "$work/nosave" -- \
    "save, 3000 versions" "$bin/bench_store" loadsave "$work/v3000" -- \
    "process start" "$bin/bench_store" start "$work/nosave"

# A save as a user's command line pays for it: an import of one day that saves (each run the
# other of two shifts, so every run saves) less the same import when it has nothing to save
# (the day is already so), against the floor of the two files less the process start.
echo
echo "== an import that saves against one with nothing to save, beside the same floor"
mkdir -p "$work/import" "$work/import0"
cp "$data/pel_vik0.dat" "$work/import/pel_vik0.dat"
cp "$data/pel_vik0.dat" "$work/import0/pel_vik0.dat"
printf 'datum,starttid,sluttid\n2026-04-10,07:00,15:00\n' >"$work/shift-a.csv"
printf 'datum,starttid,sluttid\n2026-04-10,08:00,16:00\n' >"$work/shift-b.csv"
import=(--person 0 --replace --import)
"$program" --data-dir "$work/import0" "${import[@]}" "$work/shift-a.csv" >/dev/null
# The same shell, with builtins only, around both, so only the save tells them apart: the
# saving one takes turns between the two shifts, the other always imports the first.
turns='dir=$1 prefix=$2 keep=$3; shift 3; read -r last <"$dir/turn-$keep" 2>/dev/null || last=b
    if [ "$last" = a ] && [ "$keep" = no ]; then f=b; else f=a; fi; echo "$f" >"$dir/turn-$keep"
    exec "$@" "$prefix$f.csv"'
interleaved "$results/import-save.tsv" \
    floor2 "$bin/bench_store" floor2 "$work/floor" -- \
    "process start" "$bin/bench_store" start "$work/floor" -- \
    "import, saves" sh -c "$turns" - "$work" "$work/shift-" no \
        "$program" --data-dir "$work/import" "${import[@]}" -- \
    "import, nothing to save" sh -c "$turns" - "$work" "$work/shift-" yes \
        "$program" --data-dir "$work/import0" "${import[@]}"

echo
echo "== a month's summary of a person of one file and of four (only the month's file is read)"
interleaved "$results/commandline-eras.tsv" \
    "--summary, 1 file" "$program" "${month[@]}" --summary -- \
    "--summary, 4 files" "$program" --person 0 --year 2026 --month 4 \
    --data-dir "$work/xdg4/skiftora64" --summary

echo
echo "== --versions with 10, 1,000 and 3,000 versions"
interleaved "$results/versions-list.tsv" \
    "10" "$program" --data-dir "$work/v10" --person 0 --versions -- \
    "1000" "$program" --data-dir "$work/v1000" --person 0 --versions -- \
    "3000" "$program" --data-dir "$work/v3000" --person 0 --versions

echo
echo "== the grid's first paint against the yardstick's table, in instructions (callgrind)"
"$(dirname "$0")/paint_instructions.sh" "$build" "grid first paint" "$work/xdg" "$work/xdg0" |
    tee "$results/paint.tsv"

# --- The table -------------------------------------------------------------------------
# One field of a result: FILE NAME MEASURE COLUMN (3 median, 4 p10, 5 p90, 6-8 the ratio's).
# MEASURE: ms (wall-clock), frame (wall-clock to the first frame), cpu (processor time, ms)
# or kib (peak resident memory).
field() {
    awk -F'\t' -v n="$2" -v m="$3" -v c="$4" '$1 == n && $2 == m { print $c }' "$1"
}
# "median [p10-p90]" of a result, scaled by DIV, with DIGITS decimals.
figure() { # FILE NAME MEASURE DIV DIGITS UNIT
    awk -v a="$(field "$1" "$2" "$3" 3)" -v l="$(field "$1" "$2" "$3" 4)" \
        -v h="$(field "$1" "$2" "$3" 5)" -v d="$4" -v p="$5" -v u="$6" \
        'BEGIN { printf "%.*f %s [%.*f-%.*f]", p, a / d, u, p, l / d, p, h / d }'
}
# A ratio row of RESULT FILE: NAME against the yardstick YARD, with LIMIT (0: none) and AIM.
ratio_row() { # WHAT FILE NAME YARD MEASURE DIV DIGITS UNIT LIMIT AIM
    local ratio low high verdict=ref target=
    ratio=$(field "$2" "$3" "$5" 6)
    low=$(field "$2" "$3" "$5" 7)
    high=$(field "$2" "$3" "$5" 8)
    if [ -z "$ratio" ]; then
        printf '%-40s not measured\n' "$1"
        return
    fi
    if [ "$9" != 0 ]; then
        target="<= ${9}x"
        verdict=$(awk -v r="$ratio" -v l="$9" -v a="${10}" 'BEGIN {
            v = r <= l ? "PASS" : "MISS"
            if (a != "" && r <= a) v = v " (aim " a "x met)"
            else if (a != "") v = v " (aim " a "x not met)"
            print v }')
    fi
    printf '%-40s %-24s %-34s %-19s %-8s %s\n' "$1" \
        "$(figure "$2" "$3" "$5" "$6" "$7" "$8")" \
        "$4 $(figure "$2" "$4" "$5" "$6" "$7" "$8")" \
        "$(awk -v r="$ratio" -v l="$low" -v h="$high" \
            'BEGIN { printf "%.2fx [%.2f-%.2f]", r, l, h }')" "$target" "$verdict"
}
# Two commands of one comparison neither of which ran first: the quotient of their median
# ratios to the first command, the same rounds behind both.
quotient_row() { # WHAT FILE NAME OVER MEASURE LIMIT
    local a b
    a=$(field "$2" "$3" "$5" 6)
    b=$(field "$2" "$4" "$5" 6)
    if [ -z "$a" ] || [ -z "$b" ]; then
        printf '%-40s not measured\n' "$1"
        return
    fi
    awk -v w="$1" -v a="$a" -v b="$b" -v o="$4" -v l="$6" 'BEGIN {
        q = a / b
        printf "%-40s %-24s %-34s %-19s %-8s %s\n", w, "", "over " o, sprintf("%.2fx", q),
            l != 0 ? "<= " l "x" : "", l == 0 ? "ref" : (q <= l ? "PASS" : "MISS") }'
}
# The median over repetitions, or the single run of a benchmark that has no repetitions.
jq -r '.benchmarks[]
    | select((.run_type == "aggregate" and .aggregate_name == "median")
             or (.run_type == "iteration" and .repetitions == 1))
    | [.run_name, .real_time, .time_unit, (.median_ms // ""), (.p99_ms // "")] | @tsv' \
    "$results/hotpaths.json" >"$work/hot.tsv"
keystroke_row() { # WHAT COLUMN LIMIT
    awk -F'\t' -v w="$1" -v c="$2" -v l="$3" '$1 ~ /^BM_Keystroke/ && $c != "" {
        printf "%-40s %-24s %-34s %-19s %-8s %s\n", w, sprintf("%.3f ms", $c), "", "",
            "< " l " ms", $c < l ? "PASS" : "MISS"; found = 1 }
        END { if (!found) printf "%-40s not measured\n", w }' "$work/hot.tsv"
}

echo
cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1)
echo "== Results: $(nproc) cores, $cpu, Qt $(qtpaths6 --qt-version 2>/dev/null || echo '?')," \
    "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
echo "   figures: median [10th-90th percentile]; ratios: median of per-round ratios [same]"
printf '%-40s %-24s %-34s %-19s %-8s %s\n' measure figure yardstick ratio target ""
printf '%-40s %-24s %-34s %-19s %-8s %s\n' ------- ------ --------- ----- ------ ""
awk -F'\t' '{ name = $1; sub(/\/iterations:.*/, "", name); sub(/^BM_/, "", name)
    printf "%-40s %.4g %s\n", name, $2, $3 }' "$work/hot.tsv"
so="$results/startup-offscreen.tsv"
sx="$results/startup-xvfb.tsv"
ls="$results/loadsave.tsv"
cl="$results/commandline.tsv"
ratio_row "start-up to first frame, offscreen" "$so" skiftora yardstick ms 1 1 ms 1.3 1.2
ratio_row "  ref: to the frame, not the exit" "$so" skiftora yardstick frame 1 1 ms 0 ""
ratio_row "  ref: its processor time" "$so" skiftora yardstick cpu 1 1 ms 0 ""
ratio_row "start-up to first frame, Xvfb" "$sx" skiftora yardstick ms 1 1 ms 1.3 1.2
ratio_row "  ref: to the frame, not the exit" "$sx" skiftora yardstick frame 1 1 ms 0 ""
ratio_row "  ref: its processor time" "$sx" skiftora yardstick cpu 1 1 ms 0 ""
ratio_row "peak memory, offscreen" "$so" skiftora yardstick kib 1024 1 MiB 1.2 ""
ratio_row "peak memory, Xvfb" "$sx" skiftora yardstick kib 1024 1 MiB 1.2 ""
ratio_row "load+save (whole process)" "$ls" "load+save" floor ms 1 2 ms 1.5 ""
ratio_row "  ref: its processor time" "$ls" "load+save" floor cpu 1 2 ms 0 ""
ratio_row "  ref: process start alone" "$ls" "process start" floor ms 1 2 ms 0 ""
keystroke_row "keystroke + row repaint, median" 4 2
keystroke_row "keystroke + row repaint, 99th percentile" 5 16
for call in --summary --csv --pdf; do
    ratio_row "skiftora $call, one month" "$cl" "$call" --version ms 1 1 ms 0 ""
done
sdo="$results/startup-data-offscreen.tsv"
sdx="$results/startup-data-xvfb.tsv"
sv="$results/save-versions.tsv"
vl="$results/versions-list.tsv"
ratio_row "start-up, empty folder, offscreen" "$sdo" empty yardstick ms 1 1 ms 1.2 ""
ratio_row "  ref: to the frame, not the exit" "$sdo" empty yardstick frame 1 1 ms 0 ""
ratio_row "  ref: its processor time" "$sdo" empty yardstick cpu 1 1 ms 0 ""
ratio_row "start-up, 4 files+3000 versions, offs." "$sdo" "4 files+3000 versions" yardstick \
    ms 1 1 ms 0 ""
quotient_row "  against the empty folder" "$sdo" "4 files+3000 versions" empty ms 1.05
ratio_row "start-up, empty folder, Xvfb" "$sdx" empty yardstick ms 1 1 ms 1.2 ""
ratio_row "  ref: to the frame, not the exit" "$sdx" empty yardstick frame 1 1 ms 0 ""
ratio_row "  ref: its processor time" "$sdx" empty yardstick cpu 1 1 ms 0 ""
ratio_row "start-up, 4 files+3000 versions, Xvfb" "$sdx" "4 files+3000 versions" yardstick \
    ms 1 1 ms 0 ""
quotient_row "  against the empty folder" "$sdx" "4 files+3000 versions" empty ms 1.05
ratio_row "save, no versions (whole process)" "$sv" "save, no versions" floor2 ms 1 2 ms 0 ""
ratio_row "save, 3000 versions (whole process)" "$sv" "save, 3000 versions" floor2 ms 1 2 ms 0 ""
quotient_row "  against the save with none" "$sv" "save, 3000 versions" "save, no versions" ms 0
ratio_row "  ref: process start alone" "$sv" "process start" floor2 ms 1 2 ms 0 ""
# The save's own part against the floor's own part, from the medians of one comparison.
is="$results/import-save.tsv"
awk -F'\t' '$2 == "ms" { m[$1] = $3 } $2 == "cpu" { c[$1] = $3 } END {
    if (!("import, saves" in m)) { printf "%-40s not measured\n", "a save: import saving - nothing to save"; exit }
    s = m["import, saves"] - m["import, nothing to save"]; f = m["floor2"] - m["process start"]
    sc = c["import, saves"] - c["import, nothing to save"]; fc = c["floor2"] - c["process start"]
    printf "%-40s %-24s %-34s %-19s %-8s %s\n", "a save: import saving - nothing to save",
        sprintf("%.2f ms", s), sprintf("floor2 - start %.2f ms", f), sprintf("%.2fx", s / f),
        "<= 2x", s / f <= 2 ? "PASS" : "MISS"
    printf "%-40s %-24s %-34s %-19s %-8s %s\n", "  ref: its processor time", sprintf("%.2f ms", sc),
        sprintf("floor2 - start %.2f ms", fc), sprintf("%.2fx", sc / fc), "", "ref" }' "$is"
ce="$results/commandline-eras.tsv"
quotient_row "--summary of a month, 4 files against 1" "$ce" "--summary, 4 files" \
    "--summary, 1 file" ms 1.05
ratio_row "--versions, 1000 versions" "$vl" 1000 10 ms 1 1 ms 0 ""
ratio_row "--versions, 3000 versions" "$vl" 3000 10 ms 1 1 ms 3 ""
# The paint rows: NAME, the program's and the yardstick's instructions, their ratio.
awk -F'\t' '{
    printf "%-40s %-24s %-34s %-19s %-8s %s\n", $1, sprintf("%.2f M instr.", $2 / 1e6),
        sprintf("table %.2f M instr.", $3 / 1e6), sprintf("%.2fx", $4), "<= 2x",
        $4 <= 2 ? "PASS" : "MISS" }' "$results/paint.tsv"
echo
echo "Raw results: $results/"
