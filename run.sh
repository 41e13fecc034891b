#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor on the bundled sample data.
set -euo pipefail
cd "$(dirname "$0")"
cmake/install-packages.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
if [[ -x build/bin/EditTarnvale ]]; then
  exec build/bin/EditTarnvale "$@"
fi
# The editor is not built yet: show what the command-line tool offers.
exec build/bin/tarnvale --help
