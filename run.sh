#!/usr/bin/env bash
# Sets the machine up, builds Zarvo2D (release with debug info) and runs its main job.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVO_BUILD_TESTS=OFF >/dev/null
cmake --build build
exec ./build/bin/zarvo2d_version "$@"
