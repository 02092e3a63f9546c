#!/bin/bash
# The bash completion made at build time, run in bash as the shell runs it: every option of
# --help is offered, and after an option with a value what that value can be.
# Usage: completion.sh SCRIPT SKIFTORA-BINARY
script=$1 binary=$2
# shellcheck source=/dev/null
source "$script" || { echo "cannot source $script"; exit 1; }
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir "$work/mappen" && touch "$work/fil.ics" "$work/mappen/inne.csv"

# The words offered after "skiftora WORDS... CUR", sorted, on one line.
offered() {
    COMP_WORDS=(skiftora "$@")
    COMP_CWORD=$(($# ))
    COMPREPLY=()
    _skiftora
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

failures=0
check() { # NAME EXPECTED WORDS...
    local name=$1 expected=$2
    shift 2
    local got
    got=$(offered "$@")
    if [ "$got" != "$expected" ]; then
        echo "$name: offered \"$got\", expected \"$expected\""
        failures=$((failures + 1))
    fi
}

complete -p skiftora >/dev/null 2>&1 || { echo "no completion defined for skiftora"; exit 1; }

# Every option --help lists, by the names it gives them.
help_options=$("$binary" --help | grep -oE '^ +-[^ ,]+(, --[^ ]+)?' | tr -d ' ' | tr ',' '\n' |
               sort | tr '\n' ' ' | sed 's/ $//')
[ -n "$help_options" ] || { echo "--help listed no option"; exit 1; }
all=$(offered "")
for option in $help_options; do
    case " $all " in
    *" $option "*) ;;
    *) echo "$option of --help is not offered"; failures=$((failures + 1)) ;;
    esac
done

check "a started option" "--summary" --sum
check "both of --re" "--replace --resplit --restore" --re
check "persons" "0 1 2 3 4 5 6 7 8 9" --person ""
check "single-dash spelling" "0 1 2 3 4 5 6 7 8 9" -person ""
check "months from 1" "1 10 11 12" --person 3 --month 1
check "a year is typed" "" --year ""
check "a restore time is typed" "" --restore 2026
check "files after --import" "$work/fil.ics $work/mappen" --person 0 --import "$work/"
check "files after --pdf" "$work/fil.ics" --pdf "$work/f"
check "only folders after --data-dir" "$work/mappen" --data-dir "$work/"
check "a schedule file as the one argument" "$work/fil.ics $work/mappen" "$work/"
check "an option as the first word" "--person" --pers
exit $((failures > 0))
