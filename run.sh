#!/usr/bin/env bash
# Sets the machine up, builds Zarvo2D (release with debug info, without tests and benchmarks) and
# starts it. With a display the GUI program opens an example problem (a solenoid actuator). Without
# one it runs an example script headless under xvfb-run: the script opens the problem, meshes and
# solves it, prints results, saves a picture of the view and ends the program.
# Arguments go to the GUI program in place of the example (for instance -p my.z2d or -s my.py).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZARVO_BUILD_TESTS=OFF \
    -DZARVO_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build

examples="$PWD/build/share/zarvo2d/resources/examples/Magnetic field"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    if [ $# -eq 0 ]; then
        set -- -p "$examples/solenoid_actuator.z2d"
    fi
    exec ./build/bin/zarvo2d_gui "$@"
fi

if [ $# -eq 0 ]; then
    set -- -s "$examples/solenoid_actuator.py"
fi
echo "run: no display; running the example script headless under xvfb-run" >&2
# The screen size makes the main window's view, and so the saved picture, 640 x 480 pixels.
exec xvfb-run -a -s "-screen 0 1745x678x24" env QT_QPA_PLATFORM=xcb ./build/bin/zarvo2d_gui "$@"
