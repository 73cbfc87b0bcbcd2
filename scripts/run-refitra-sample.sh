#!/usr/bin/env bash
# run-refitra-sample.sh [BUILD_DIR] [DATA_DIR]: builds a fresh sample data folder of the
# upgrade program (default: a new temporary folder) and starts refitra in it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
data=${2:-$(mktemp -u /tmp/refitra-sample.XXXXXX)}
"$root/sample/build-sample.sh" "$build/tools/mdbbuild/mdbbuild" "$data"
echo "Sample data folder: $data"
cd "$data"
exec "$build/upgrade/refitra"
