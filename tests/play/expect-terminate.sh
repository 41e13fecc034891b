#!/usr/bin/env bash
# Plays a script in a window until its events have been played, then sends SIGTERM: the game must
# end at once, cleanly, and say how the battle ended.
#   expect-terminate.sh PROGRAM SCRIPT FOLDER EXPECTED ARGS...
set -uo pipefail
program=$1 script=$2 folder=$3 expected=$4
shift 4
mkdir -p "$folder"
record="$folder/played.script" output="$folder/output.txt"
rm -f "$record"
last=$(grep -v '^#' "$script" | tail -n1 | cut -d' ' -f2-)
"$program" --script "$script" --record "$record" "$@" >"$output" 2>&1 &
game=$!
for _ in $(seq 600); do
  grep -qF -- "$last" "$record" 2>/dev/null && break
  kill -0 "$game" 2>/dev/null || { echo "the game ended by itself: $(cat "$output")"; exit 1; }
  sleep 0.1
done
kill -TERM "$game"
for _ in $(seq 100); do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$game" 2>/dev/null; then
  kill -KILL "$game"
  echo "still running 10 s after SIGTERM"
  exit 1
fi
wait "$game" || { echo "exit $? after SIGTERM: $(cat "$output")"; exit 1; }
grep -qF -- "$expected" "$output" || { echo "missing \"$expected\" in: $(cat "$output")"; exit 1; }
