#!/usr/bin/env bash
# The first paint of the month's grid against the yardstick's table, in instructions: each
# program runs once under callgrind to its first frame (offscreen), and the instructions
# spent inside the table's paint event, children included, are read from the profile. An
# instruction count is the same from run to run, however busy the machine, so one run of
# each is the paired measurement.
#
# usage: bench/paint_instructions.sh BUILD_DIR NAME XDG_DATA_HOME...
#   prints one line per data folder: NAME, the program's and the yardstick's count and the
#   ratio, tab-separated.
set -euo pipefail

build=$1
name=$2
shift 2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The inclusive instructions of FUNCTION in the callgrind profile FILE.
inclusive() {
    callgrind_annotate --inclusive=yes "$1" 2>/dev/null |
        awk -v f="$2" 'index($0, f) && !n { gsub(",", "", $1); n = $1 } END { print n + 0 }'
}

export QT_QPA_PLATFORM=offscreen SKIFTORA_EXIT_AFTER_FIRST_FRAME=1
valgrind --tool=callgrind --callgrind-out-file="$out/yardstick" \
    "$build/bench/yardstick_window" >/dev/null 2>&1
yardstick=$(inclusive "$out/yardstick" "QTableView::paintEvent(QPaintEvent*)")
for data in "$@"; do
    XDG_DATA_HOME=$data valgrind --tool=callgrind --callgrind-out-file="$out/program" \
        "$build/app/skiftora" >/dev/null 2>&1
    program=$(inclusive "$out/program" "platform::StringGrid::paintEvent(QPaintEvent*)")
    awk -v n="$name ($(basename "$data"))" -v p="$program" -v y="$yardstick" \
        'BEGIN { printf "%s\t%d\t%d\t%.2f\n", n, p, y, p / y }'
done
