#!/usr/bin/env bash
# Installs every Debian package the project builds, runs and tests with.
# Idempotent: when nothing is missing it returns in a fraction of a second.
set -euo pipefail

PACKAGES=(
    # build and run
    build-essential cmake ninja-build ccache pkg-config git clang-format
    qtbase5-dev libqt5opengl5-dev libqt5svg5-dev libqt5webkit5-dev libqt5xmlpatterns5-dev
    qtxmlpatterns5-dev-tools qttools5-dev qttools5-dev-tools
    libxerces-c-dev xsdcxx libsuitesparse-dev libmumps-seq-dev libmumps-dev libopenmpi-dev
    libpetsc-real-dev libhypre-dev libbson-dev
    libmatio-dev libstb-dev libctemplate-dev libqcustomplot-dev libquazip5-dev libtclap-dev
    libcgal-dev libdxflib-dev libgmsh-dev gmsh
    python3-dev cython3 python3-pyflakes python3-jedi python3-rope pylint
    # an optimised BLAS and LAPACK, which Debian's alternatives put under UMFPACK, MUMPS, the
    # engine's element matrices and its static condensation (CBLAS header from libblas-dev)
    libopenblas0-pthread libblas-dev liblapack-dev
    # the views' TTF (DejaVu Sans, free licence), copied into the data folder at build time
    fonts-dejavu-core
    # the equation pictures of the dialogs, drawn at build time by matplotlib's mathtext
    python3-matplotlib
    # Qt's own texts (buttons of standard dialogs) in the languages the program ships
    qttranslations5-l10n
    # the charts of the HTML panels (jQuery and flot), copied into the data folder at build time
    libjs-jquery libjs-jquery-flot
    # tests
    libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth libgl1-mesa-dri libxml2-utils
    python3-vtk9 python3-numpy
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
