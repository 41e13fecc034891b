#!/usr/bin/env bash
# Measures the editor from outside: time from start to a shown window (five runs) and the processor time
# it uses while idle for 5 s after the last start (from /proc). Runs under its own Xvfb unless DISPLAY is set.
#   bench/measure_editor_startup.sh [editor arguments, e.g. --project Tutorial]
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
editor=build/bin/EditTarnvale
caption="EditTarnvale - Tarnvale Editor"
for run in 1 2 3 4 5; do
  start=$(date +%s%N)
  "$editor" "$@" 2>/dev/null &
  pid=$!
  until xdotool search --onlyvisible --name "$caption" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "the editor ended before showing its window"; exit 1; }
    sleep 0.005
  done
  echo "run $run: window shown after $(( ($(date +%s%N) - start) / 1000000 )) ms"
  if [[ $run == 5 ]]; then
    sleep 1
    hz=$(getconf CLK_TCK)
    before=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    sleep 5
    after=$(awk '{print $14 + $15}' "/proc/$pid/stat")
    awk -v t=$(( after - before )) -v hz="$hz" \
      'BEGIN { printf "idle 5 s: %d ticks of 1/%d s = %.2f %% of one core\n", t, hz, 100 * t / hz / 5 }'
  fi
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
