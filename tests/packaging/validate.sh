#!/bin/sh
# Runs one validator over a packaging file for ctest.
# Usage: validate.sh silent|exitcode TOOL DEBIAN-PACKAGE COMMAND...
#   silent:   the command must exit 0 and print nothing (its hints count as findings);
#   exitcode: the command must exit 0;
#   nofindings: the command must exit 0 and report no finding ("E: ", "W: ", "I: ", "P: ").
# Exits 77, which ctest reports as skipped, when TOOL is not installed.
mode=$1 tool=$2 package=$3
shift 3
if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed (Debian package $package): skipped"
    exit 77
fi
out=$("$@" 2>&1)
status=$?
[ -n "$out" ] && printf '%s\n' "$out"
[ "$status" -eq 0 ] || exit 1
if [ "$mode" = silent ] && [ -n "$out" ]; then
    exit 1
fi
if [ "$mode" = nofindings ] && printf '%s\n' "$out" | grep -q '^[EWIP]: '; then
    exit 1
fi
exit 0
