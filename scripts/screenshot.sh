#!/usr/bin/env bash
# Makes the README's picture of the desktop master from the real program: on
# a private X server, a farm of three agents renders a job; the frame window
# is saved as docs/desktop.png.
#   scripts/screenshot.sh [OUTPUT.png]
#   With VL_BIN_DIR set, the programs there are used and nothing is built.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/desktop.png}
. tests/desktop/xvfb_session.sh
if [ -n "${VL_BIN_DIR:-}" ]; then
  bin=$VL_BIN_DIR
else
  scripts/setup.sh
  cmake --preset release >/dev/null
  cmake --build --preset release --target velmora vlnode vljob
  bin=$PWD/build/release/bin
fi
need_x_tools

make_desktop_farm velmora-shot 640 420 $'jsheight=120\n'

start_xvfb 800x600
"$bin/velmora" --settings "$ini" --tick-ms 200 2> "$farm/master.err" &
master=$!
for spec in "FAST 600 400" "MEDIUM 400 800" "SLOW 200 1600"; do
  set -- $spec
  "$bin/vlnode" --shared "$net" --name "$1" --rating "$2" --render builtin --frame-ms "$3" \
    --store "$farm/store-$1" --poll-ms 100 --quiet &
  pids+=($!)
done
"$bin/vljob" --shared "$net" --name DEMO --frames 1-60 > /dev/null
window=
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Velmora$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "screenshot: the master showed no window" >&2; cat "$farm/master.err" >&2; exit 1; }
sleep 4  # the farm at work
mkdir -p "$(dirname "$out")"
import -window "$window" "$out"
echo "screenshot: $out"
