#!/usr/bin/env bash
# Runs every program of a folder through Free Pascal in Delphi mode and through our engine
# (tarnvale script run), and compares what they print.
#   tests/script/delphi/compare-with-fpc.sh [FOLDER] [--update]
# --update writes fpc's output beside each program as NAME.out (the expected output the engine tests use).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
folder=${1:-$here}
update=${2:-}
tarnvale=${TARNVALE:-$here/../../../build/bin/tarnvale}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pass=0 total=0
for program in "$folder"/*.pas; do
  name=$(basename "$program" .pas)
  total=$((total + 1))
  # Our scripts need no uses clause: fpc gets one, unless the program has its own header.
  if grep -qiE '^[[:space:]]*(program|uses)[[:space:]]' "$program"; then
    cp "$program" "$work/$name.pas"
  else
    { echo '{$mode delphi}{$H+}'; echo 'uses SysUtils, Classes, Math, StrUtils;'; cat "$program"; } > "$work/$name.pas"
  fi
  if ! fpc -Mdelphi -v0 -FE"$work" "$work/$name.pas" > "$work/$name.fpc.log" 2>&1; then
    echo "FPC-ERROR $name"; sed -n 1,5p "$work/$name.fpc.log"; continue
  fi
  "$work/$name" < /dev/null > "$work/$name.want" 2>/dev/null  # programs that read get an empty input
  [ "$update" = "--update" ] && cp "$work/$name.want" "$folder/$name.out"
  "$tarnvale" script run "$program" > "$work/$name.got" 2> "$work/$name.err"
  if cmp -s "$work/$name.want" "$work/$name.got"; then
    pass=$((pass + 1))
  else
    echo "FAIL $name: $(grep -m1 -E '^\[Error|^Runtime|^Loading' -A1 "$work/$name.err" | tr '\n' ' ' || diff "$work/$name.want" "$work/$name.got" | sed -n 2,3p | tr '\n' ' ')"
  fi
done
echo "passed $pass of $total"
