#!/usr/bin/env bash
# Installs what is needed, builds with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
# ORV_CMAKE_OPTIONS: further options of the configuration (CI adds -DORV_WERROR=ON).
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=ON -DORV_BENCH=OFF ${ORV_CMAKE_OPTIONS:-}
cmake --build build-test -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-test --output-on-failure -j"$(nproc)" "$@"
