#!/usr/bin/env bash
# Runs a demo farm: sets up and builds, starts the master on a fresh shared
# directory with four render-node agents, submits a job, shows its progress
# until it completes, then prints the render summary and where the delivered
# result is. With a display the master is the desktop one, which stays open
# until you end it (File > Exit); else, or with --headless, it runs headless.
# Every process it started is stopped on exit and on Ctrl-C.
#
#   scripts/demo.sh [--headless] [--movie] [--blender] [--frames A-B]
#     --headless   the master without windows, even with a display
#     --movie      deliver one movie of all frames instead of every frame
#     --blender    render our scene (scripts/blender/scene.py) with Blender's
#                  Cycles at 320 x 180 and 8 samples, and deliver the frames
#                  and, as a second job, a movie of them (needs blender and
#                  ffmpeg: scripts/setup.sh --blender installs them)
#     --frames     the frames to render (default 1-36; 1-24 with --blender)
#   With VL_BIN_DIR set, the programs there are used and nothing is built.
set -euo pipefail
cd "$(dirname "$0")/.."

movie=()
frames=
headless=
blender=
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || headless=1
while [ $# -gt 0 ]; do
  case "$1" in
    --headless) headless=1 ;;
    --movie) movie=(--movie) ;;
    --blender) blender=1 ;;
    --frames) [ $# -ge 2 ] || { echo "demo: --frames needs A-B" >&2; exit 2; }; frames=$2; shift ;;
    -h|--help) sed -n '2,18s/^# \{0,1\}//p' "$0"; exit 0 ;;
    *) echo "demo: unknown option '$1' (try --help)" >&2; exit 2 ;;
  esac
  shift
done

[ -n "$frames" ] || frames=$([ -n "$blender" ] && echo 1-24 || echo 1-36)

if [ -n "${VL_BIN_DIR:-}" ]; then
  bin=$VL_BIN_DIR
  [ -z "$blender" ] || command -v blender >/dev/null || { echo "demo: blender is not installed (scripts/setup.sh --blender)" >&2; exit 1; }
else
  scripts/setup.sh ${blender:+--blender}
  cmake --preset release >/dev/null
  cmake --build --preset release --target velmora vlnode vljob
  bin=$PWD/build/release/bin
fi

farm=$(mktemp -d "${TMPDIR:-/tmp}/velmora-demo.XXXXXX")
net=$farm/net
mkdir -p "$net"
printf '[Paths]\nNetPath=%s/\n[Misc]\nRsvSpace=0\nAgeLogs=0\n[Options]\nLostNodeSec=120\n' "$net" > "$farm/velmora.ini"

pids=()
master=
cleanup() {
  trap - EXIT INT TERM
  # Agents first, so they leave while the master still listens; then the master.
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "$master" ]; then
    kill -TERM "$master" 2>/dev/null || true
    wait "$master" 2>/dev/null || true
  fi
  exec 3>&- 2>/dev/null || true
  rm -f "$farm/console"
}
trap cleanup EXIT
trap 'echo; echo "demo: interrupted"; exit 130' INT TERM

if [ -n "$headless" ]; then
  # The master's console: commands go in through a FIFO held open here (read
  # and write, so opening it never waits for the master), answers come out in
  # master.out.
  mkfifo "$farm/console"
  "$bin/velmora" --headless --settings "$farm/velmora.ini" --tick-ms 200 \
    < "$farm/console" > "$farm/master.out" 2> "$farm/master.err" &
  master=$!
  exec 3<> "$farm/console"
else
  "$bin/velmora" --settings "$farm/velmora.ini" --tick-ms 200 2> "$farm/master.err" &
  master=$!
fi

# Four agents of different speed; STORE cannot render (no capability bit 0)
# and is the one that takes the finished frames off the farm. With
# --blender the agents run the job's command, Blender, and only STORE has a
# store, so the deliveries go to it without --require.
render=builtin
[ -z "$blender" ] || render=command
agent() {  # name rating caps frame-ms [store]
  "$bin/vlnode" --shared "$net" --name "$1" --rating "$2" --caps "$3" --render "$render" \
    --frame-ms "$4" ${5:+--store "$farm/store-$1"} --poll-ms 100 --quiet 2>> "$farm/agents.err" &
  pids+=($!)
}
jobs=(DEMO)
if [ -n "$blender" ]; then
  blender -b --factory-startup --python scripts/blender/scene.py -- "$farm/scene.blend" 320 180 8 "${frames#*-}" \
    > "$farm/scene.log" 2>&1 || { echo "demo: blender could not make the scene:" >&2; cat "$farm/scene.log" >&2; exit 1; }
  agent FAST 700 1 0
  agent MEDIUM 400 1 0
  agent SLOW 200 1 0
  agent STORE 100 0 0 store
  command="blender -b $farm/scene.blend -t 2 -o {output} -F PNG -f {frame}"
  "$bin/vljob" --shared "$net" --name DEMO --frames "$frames" --command "$command"
  "$bin/vljob" --shared "$net" --name DEMOMOV --frames "$frames" --command "$command" --movie
  jobs+=(DEMOMOV)
else
  agent FAST 700 1 500 store
  agent MEDIUM 400 1 1000 store
  agent SLOW 200 1 2000 store
  agent STORE 100 0 0 store
  "$bin/vljob" --shared "$net" --name DEMO --frames "$frames" --composite --require STORE "${movie[@]}"
fi

# The progress bar follows the PERCENT column of the headless master's `jobs`
# answer, or the frames STORE has delivered; the job is complete once its
# formatted log appears in LOGS.DIR.
total=$(( ${frames#*-} - ${frames%-*} + 1 ))
bar() {  # percent
  local width=40 filled=$(($1 * 40 / 100))
  printf '\r  DEMO [%s%s] %3d%%' "$(printf '%*s' "$filled" '' | tr ' ' '#')" \
    "$(printf '%*s' $((width - filled)) '' | tr ' ' '.')" "$1"
}
percent=0 shown=-10 deadline=$((SECONDS + 300))
echo "demo: rendering on 4 agents (farm directory $farm)"
all_done() {
  local job
  for job in "${jobs[@]}"; do compgen -G "$net/LOGS.DIR/$job.*" > /dev/null || return 1; done
}
while ! all_done; do
  if ! kill -0 "$master" 2>/dev/null; then
    echo "demo: the master stopped; its errors:" >&2
    cat "$farm/master.err" >&2
    exit 1
  fi
  if [ $SECONDS -gt $deadline ]; then
    echo "demo: the job did not complete within 5 minutes; master errors:" >&2
    cat "$farm/master.err" >&2
    exit 1
  fi
  if [ -n "$headless" ]; then
    echo jobs >&3
    sleep 0.5
    latest=$(awk -F'\t' '$1 == "DEMO" { p = $6 } END { print p }' "$farm/master.out")
    [ -n "$latest" ] && percent=${latest%\%}
  else
    sleep 0.5
    delivered=$( (ls "$farm/store-STORE/DEMO" 2>/dev/null || true) | wc -l)
    [ ${#movie[@]} -gt 0 ] || percent=$((delivered * 100 / total))
  fi
  if [ -t 1 ]; then
    bar "$percent"
  elif [ $((percent / 10)) -ne $((shown / 10)) ]; then
    echo "  DEMO ${percent}%"
  fi
  shown=$percent
done
if [ -t 1 ]; then
  bar 100
  echo
elif [ "$shown" -lt 100 ]; then
  echo "  DEMO 100%"
fi

log=$(ls "$net"/LOGS.DIR/DEMO.* | head -n 1)
echo
echo "Formatted log: $log"
tr -d '\r' < "$log" | sed -n '/^Render Summary:/,$p'
echo
delivered=$farm/store-STORE/DEMO
if [ -n "$blender" ]; then
  echo "Delivered frames: $delivered/ ($(ls "$delivered" | wc -l) PNG pictures rendered by Blender)"
  echo "Delivered movie: $(ls "$farm/store-STORE/DEMOMOV"/DEMOMOV.* 2>/dev/null | head -n 1)"
elif [ ${#movie[@]} -gt 0 ]; then
  echo "Delivered movie: $(ls "$delivered"/DEMO.* 2>/dev/null | head -n 1)"
else
  echo "Delivered frames: $delivered/ ($(ls "$delivered" | wc -l) PPM pictures)"
fi
echo "The farm directory $farm is kept for you to look at; remove it when done."
if [ -z "$headless" ]; then
  echo "The master's window stays open: end it with File > Exit (Ctrl-C here ends everything)."
  wait "$master" 2>/dev/null || true
  master=
fi
