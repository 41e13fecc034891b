#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor on the bundled sample data; arguments go to the editor.
set -euo pipefail
cd "$(dirname "$0")"
cmake/install-packages.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
exec build/bin/EditTarnvale "$@"
