#!/usr/bin/env bash
# Installs what is missing (with Blender and ffmpeg: the Blender end-to-end
# test needs them), builds with the given preset (default: debug) and runs
# every test.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-debug}
scripts/setup.sh --blender
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
