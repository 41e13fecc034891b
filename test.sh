#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite headless.
#   ./test.sh          default build (RelWithDebInfo) in build/
#   ./test.sh asan     the same suite under the address and undefined-behaviour sanitizers, in build-asan/
set -euo pipefail
cd "$(dirname "$0")"
preset=${1:-default}
cmake/install-packages.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
# Sound tests play on SDL's dummy driver (or the disk driver, which they choose themselves): no sound card needed.
export SDL_AUDIODRIVER=dummy
ctest --preset "$preset" -j "$(nproc)" --timeout 600
