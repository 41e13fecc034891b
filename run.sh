#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor on the bundled sample project (Tutorial);
# arguments, when given, go to the editor instead.
set -euo pipefail
cd "$(dirname "$0")"
cmake/install-packages.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"
[[ $# -gt 0 ]] || set -- --project Tutorial
exec build/bin/EditTarnvale "$@"
