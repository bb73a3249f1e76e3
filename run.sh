#!/usr/bin/env bash
# Sets the machine up, builds Zarvo2D (release with debug info, without tests and benchmarks) and
# runs its main job. Until the GUI program exists that is the engine's convergence study on the
# L-shaped domain: it prints one table per refinement strategy. Arguments go to the program
# (the target relative error, default 1e-6).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVO_BUILD_TESTS=OFF \
    -DZARVO_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build
exec ./build/bin/lshape_convergence "$@"
