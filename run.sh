#!/usr/bin/env bash
# Installs what is needed, builds the programs and starts the transfer on the sample company.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORV_TESTS=OFF
cmake --build build -j"$(nproc)"
if [ -x build/transfer/carrovan ] && [ -x scripts/run-sample.sh ]; then
  exec scripts/run-sample.sh build
fi
echo "Built. The programs are not there yet."
