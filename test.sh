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
# Under the sanitizers, leaks inside the system's OpenGL, X and sound libraries are not reported as ours.
export LSAN_OPTIONS="suppressions=$PWD/cmake/lsan-suppressions.txt:print_suppressions=0"
ctest --preset "$preset" -j "$(nproc)" --timeout 600
