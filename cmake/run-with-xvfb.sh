#!/usr/bin/env bash
# Runs a command under a private X server. The server picks a free display number itself
# (-displayfd), so parallel test runs never share or kill each other's server.
set -uo pipefail
dir=$(mktemp -d)
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
for _ in $(seq 200); do
  grep -q . "$dir/display" 2>/dev/null && break
  kill -0 "$server" 2>/dev/null || { cat "$dir/log" >&2; exit 1; }
  sleep 0.05
done
grep -q . "$dir/display" || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=:$(head -n1 "$dir/display") "$@"
