#!/usr/bin/env bash
# Runs a demo farm. Until the node agent and job tool exist, it only builds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
echo "demo: the demo farm is not available yet; the master and tools were built in build/release/bin"
