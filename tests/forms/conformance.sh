#!/usr/bin/env bash
# Differential test of the text form reader against Free Pascal's converter
# (Classes.ObjectTextToBinary), built here from form_oracle.pas.
#
#   conformance.sh FORM_TREE_DUMP WORK_DIR
#
# Every file that the converter accepts must be accepted by the program's reader with the same
# tree (objects, positions, property names, typed values): the program's own resource, the corpus
# of public form files, and the probes of single constructs. Every file in rejected/ must be
# rejected by both. Exit code 77 (reported as skipped) when fpc (or $FPC) is not installed.
set -uo pipefail

dump=$(realpath "$1")
work=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)

fpc=${FPC:-fpc}
if ! command -v "$fpc" >/dev/null; then
    echo "$fpc is not installed: the conformance test is skipped"
    exit 77
fi

mkdir -p "$work"
if ! "$fpc" -v0 -O1 -FE"$work" -FU"$work" "$here/form_oracle.pas" >"$work/fpc.log" 2>&1; then
    cat "$work/fpc.log"
    echo "the Free Pascal oracle does not build"
    exit 1
fi
oracle=$work/form_oracle

same=0
differ=0
for file in "$root/resources/Unit1.dfm" "$here"/corpus/*.dfm "$here"/corpus/*.lfm "$here"/probes/*; do
    name=${file#"$root"/}
    if ! "$oracle" "$file" >"$work/expected.txt" 2>&1; then
        echo "DIFFER $name: Free Pascal rejects it ($(head -1 "$work/expected.txt"))"
        differ=$((differ + 1))
        continue
    fi
    "$dump" "$file" >"$work/actual.txt" 2>&1
    if diff -u "$work/expected.txt" "$work/actual.txt" >"$work/diff.txt"; then
        same=$((same + 1))
    else
        echo "DIFFER $name (- Free Pascal, + this reader):"
        head -40 "$work/diff.txt" | cut -c1-200
        differ=$((differ + 1))
    fi
done

for file in "$here"/rejected/*; do
    name=${file#"$root"/}
    if "$oracle" "$file" >/dev/null 2>&1; then
        echo "DIFFER $name: Free Pascal accepts it"
        differ=$((differ + 1))
    elif "$dump" "$file" >"$work/actual.txt" 2>&1; then
        echo "DIFFER $name: this reader accepts it"
        differ=$((differ + 1))
    else
        same=$((same + 1))
    fi
done

# Random edits of the corpus files, before their last "end": whatever Free Pascal still accepts,
# this reader must read to the same tree. The alphabet leaves out what the two read differently
# on purpose ("$" patterns, "-$", Ctrl-Z, braces: Free Pascal 3.2.2 takes a "{" that holds no
# hexadecimal digits as empty data and drops text after it) and what makes numbers wider than
# 64 bits unlikely.
RANDOM=20261217
alphabet="'#+=:[]()<>, ._-019aeEsxZ"
alphabet+=$'\n'
mutants=0
for file in "$here"/corpus/*; do
    original=$(<"$file")
    last=${original%end*}
    for ((round = 0; round < ${LIGNOSCOPE_FORM_MUTATIONS:-40}; round++)); do
        text=$original
        for ((edit = 0; edit < 1 + RANDOM % 3; edit++)); do
            at=$((RANDOM % ${#last}))
            c=${alphabet:RANDOM % ${#alphabet}:1}
            case $((RANDOM % 3)) in
                0) text=${text:0:at}$c${text:at+1} ;;
                1) text=${text:0:at}$c${text:at} ;;
                *) text=${text:0:at}${text:at+1} ;;
            esac
        done
        printf '%s\n' "$text" >"$work/mutant.dfm"
        "$oracle" "$work/mutant.dfm" >"$work/expected.txt" 2>&1 || continue
        mutants=$((mutants + 1))
        "$dump" "$work/mutant.dfm" >"$work/actual.txt" 2>&1
        if ! diff -u "$work/expected.txt" "$work/actual.txt" >"$work/diff.txt"; then
            keep="$work/differ-$(basename "$file")-$round.dfm"
            cp "$work/mutant.dfm" "$keep"
            echo "DIFFER on an edit of ${file#"$root"/} (kept as $keep):"
            head -20 "$work/diff.txt" | cut -c1-200
            differ=$((differ + 1))
        fi
    done
done
echo "conformance: $mutants edited files that Free Pascal accepts were compared"

echo "conformance: $same files agree with Free Pascal, $differ differ"
[ "$differ" -eq 0 ]
