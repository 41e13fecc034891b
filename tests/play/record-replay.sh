#!/usr/bin/env bash
# Plays a script headless while recording it, then replays the record: both runs must end alike.
#   record-replay.sh PROGRAM SCRIPT FOLDER EXPECTED
set -uo pipefail
program=$1 script=$2 folder=$3 expected=$4
mkdir -p "$folder"
first=$("$program" --headless --cheats --frames 40 --script "$script" --record "$folder/played.script") || exit 1
second=$("$program" --headless --cheats --frames 40 --script "$folder/played.script") || exit 1
grep -qF -- "$expected" <<<"$first" || { echo "played: missing \"$expected\" in: $first"; exit 1; }
[[ "$first" == "$second" ]] || { echo "the replay ended otherwise: $second"; exit 1; }
