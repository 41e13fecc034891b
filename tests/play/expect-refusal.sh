#!/usr/bin/env bash
# Runs PlayTarnvale with the given arguments; passes when it fails and says the expected reason.
#   expect-refusal.sh PROGRAM EXPECTED ARGS...
program=$1 expected=$2
shift 2
output=$("$program" "$@" 2>&1) && { echo "exit 0, expected a failure: $output"; exit 1; }
grep -qF -- "$expected" <<<"$output" || { echo "missing \"$expected\" in: $output"; exit 1; }
