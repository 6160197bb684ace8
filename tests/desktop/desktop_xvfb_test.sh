#!/usr/bin/env bash
# The desktop master as a person uses it, on a private X server: a farm of
# three vlnode agents (each storing what it is given to deliver) renders a
# submitted job to completion while Accept Jobs (Shift+F4) and Process Jobs
# (the Job menu) are toggled from the keyboard; two held jobs are reordered
# by dragging the first row with the mouse; Exit from the File menu
# asks, disconnects the agents and ends with 0. The settings file,
# JOBLIST.TXT, LOGS.DIR, the window's title and a screenshot's pixels are
# checked, and the node windows' icons along the MDI client's bottom edge
# show a task's bar while the agents render and none once they are idle.
# Without a display the master points to --headless.
#   VL_BIN_DIR: the programs; VL_SCREENSHOT_DIR (optional): keeps the picture.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_session.sh"
bin=${VL_BIN_DIR:?VL_BIN_DIR names the programs}
need_x_tools

make_desktop_farm vl-desktop 800 560

fail() { echo "FAIL: $*" >&2; echo "--- master's errors:" >&2; cat "$farm/master.err" >&2 || true; exit 1; }
# Waits up to $2 seconds (default 30) for the command in $1 to succeed.
until_true() {
  local deadline=$((SECONDS + ${2:-30}))
  until eval "$1"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}
setting() { sed -n "s/^$1=//p" "$ini" | tr -d '\r'; }

# No display: a message that names --headless, exit code 2, no window.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/velmora" --settings "$ini" 2> "$farm/nodisplay.err"
code=$?
set -e
[ $code -eq 2 ] || fail "without a display the exit code was $code"
grep -q -- --headless "$farm/nodisplay.err" || fail "without a display the message does not name --headless"

start_xvfb 1024x768
unset QT_QPA_PLATFORM
"$bin/velmora" --settings "$ini" --tick-ms 100 2> "$farm/master.err" &
master=$!
window=
until_true 'window=$(xdotool search --onlyvisible --name "^Velmora$" 2>/dev/null | head -n 1); [ -n "$window" ]' ||
  fail "no window called Velmora"
[ "$(xdotool getwindowname "$window")" = Velmora ] || fail "the window's title is not Velmora"
xdotool windowfocus --sync "$window"

# Three agents of different speed (STEADY's long frames keep a bar in view),
# then a job of 24 frames (long enough for the icons to be seen at work).
for spec in "FAST 600 300" "SLOW 300 600" "STEADY 100 1500"; do
  set -- $spec
  "$bin/vlnode" --shared "$net" --name "$1" --rating "$2" --render builtin --frame-ms "$3" --poll-ms 50 --store "$farm/store-$1" \
    --quiet 2>> "$farm/agents.err" &
  pids+=($!)
done
until_true '[ -e "$net/FAST.NOD" ] && [ -e "$net/SLOW.NOD" ] && [ -e "$net/STEADY.NOD" ]' || fail "the agents were not attached"

# The node windows' icons stand in a row along the MDI client's bottom edge:
# the bottom 90 pixels of the frame. A task's bar shows its remaining part in
# dark green (0,90,0), which no idle icon has.
eval "$(xdotool getwindowgeometry --shell "$window")"
icon_row() {  # name: a screenshot's bottom strip, kept as NAME.png
  import -window root "$farm/screen.png"
  convert "$farm/screen.png" -crop "${WIDTH}x90+${X}+$((Y + HEIGHT - 90))" +repage "$farm/$1.png"
  [ -n "${VL_SCREENSHOT_DIR:-}" ] && mkdir -p "$VL_SCREENSHOT_DIR" && cp "$farm/screen.png" "$VL_SCREENSHOT_DIR/desktop_xvfb_$1.png"
  return 0
}
# grep reads to the end (no -q): an early exit would kill convert with
# SIGPIPE, and pipefail would turn the match into a miss.
shows_bar() { convert "$farm/$1.png" -unique-colors txt:- | grep -i '#005A00' > /dev/null; }
sleep 0.5  # a cycle draws the new nodes' icons
icon_row idle
[ "$(convert "$farm/idle.png" -unique-colors txt:- | wc -l)" -gt 3 ] || fail "no icons in the MDI client's bottom row"
shows_bar idle && fail "an idle node's icon shows a progress bar"

# Shift+F4 switches Accept Jobs off and on, writing each state.
xdotool key --clearmodifiers shift+F4
until_true '[ "$(setting Accept)" = 0 ]' 10 || fail "Shift+F4 did not write Accept=0"
xdotool key --clearmodifiers shift+F4
until_true '[ "$(setting Accept)" = 1 ]' 10 || fail "the second Shift+F4 did not write Accept=1"

# Job menu, Process Jobs: off, so the job submitted meanwhile waits, then on
# again; the job renders only from then on, while the icons are watched.
xdotool key --clearmodifiers alt+j p
until_true '[ "$(setting Process)" = 0 ]' 10 || fail "Job > Process Jobs did not write Process=0"
"$bin/vljob" --shared "$net" --name ANIM --frames 1-24 > /dev/null
until_true 'grep -qi "ANIM" "$net/JOBLIST.TXT" 2>/dev/null' || fail "JOBLIST.TXT does not list the job"
xdotool key --clearmodifiers alt+j p
until_true '[ "$(setting Process)" = 1 ]' 10 || fail "the second Process Jobs did not write Process=1"

# While the agents render, their icons turn busy and show their bars.
until_true 'icon_row busy; shows_bar busy' 60 || fail "no node's icon showed a task's bar while the job rendered"
cmp -s "$farm/idle.png" "$farm/busy.png" && fail "the icons did not change while the agents worked"

until_true 'compgen -G "$net/LOGS.DIR/ANIM.*" > /dev/null' 120 || fail "the job did not complete"
# Done, the nodes are idle again: no bar.
until_true 'icon_row done; ! shows_bar done' 20 || fail "a node's icon kept its bar after the job was done"
grep -q "Render Summary" "$net"/LOGS.DIR/ANIM.* || fail "the formatted log has no render summary"
grep -qi "ANIM" "$net/JOBLIST.TXT" && fail "JOBLIST.TXT still lists the completed job"

# Reordering by dragging: with processing off two jobs wait in the status
# list; the first dragged below the last row becomes the last, and
# JOBLIST.TXT follows when the button is released. Processing stays off, so
# no node is busy when Exit disconnects them.
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+j p
until_true '[ "$(setting Process)" = 0 ]' 10 || fail "Job > Process Jobs did not switch processing off"
"$bin/vljob" --shared "$net" --name FIRST --frames 1-4 > /dev/null
"$bin/vljob" --shared "$net" --name SECOND --frames 1-4 > /dev/null
listed() { sed 1d "$net/JOBLIST.TXT" 2>/dev/null | tr -d '\r' | tr 'a-z' 'A-Z' | tr '\n' ' '; }
until_true '[ "$(listed)" = "FIRST SECOND " ]' || fail "JOBLIST.TXT does not list FIRST then SECOND ($(listed))"
# The list's first row: the first white pixel down the Name column.
import -window root "$farm/list.png"
row0=$(convert "$farm/list.png" -crop 1x400+40+20 +repage txt:- | awk -F'[,:]' '/#FFFFFF/ && !y { y = $2 + 20 } END { print y }')
[ -n "$row0" ] || fail "no job list found in the picture"
y=$((row0 + 6))
xdotool mousemove 40 "$y" mousedown 1
sleep 0.2
xdotool mousemove 40 $((y + 10))
sleep 0.2
xdotool mousemove 40 $((y + 300))
sleep 0.2
xdotool mouseup 1
until_true '[ "$(listed)" = "SECOND FIRST " ]' 10 || fail "the drag did not reorder JOBLIST.TXT ($(listed))"

# The picture: the menu bar, the status strip's place and the MDI client.
shot=$farm/desktop.png
import -window root "$shot"
[ -n "${VL_SCREENSHOT_DIR:-}" ] && mkdir -p "$VL_SCREENSHOT_DIR" && cp "$shot" "$VL_SCREENSHOT_DIR/desktop_xvfb.png"
menu=$(pixel "$shot" 400 8) strip=$(pixel "$shot" 400 100) client=$(pixel "$shot" 400 450) outside=$(pixel "$shot" 900 700)
[ "$client" != "$strip" ] || fail "the MDI client ($client) looks like the status strip"
[ "$client" != "$outside" ] || fail "nothing drawn at the MDI client's place ($client)"
IFS=, read -r r g b <<< "$client"
[ "$r" = "$g" ] && [ "$g" = "$b" ] && [ "$r" -ge 100 ] && [ "$r" -le 200 ] || fail "the MDI client is not mid grey ($client)"
IFS=, read -r r g b <<< "$menu"
[ "$r" -ge 200 ] || fail "the menu bar is not light ($menu)"

# File menu, Exit: the question about the connected nodes, answered OK.
xdotool windowfocus --sync "$window"
xdotool key --clearmodifiers alt+f x
sleep 0.5
xdotool key --clearmodifiers Return
set +e
timeout 30 tail --pid="$master" -f /dev/null
wait "$master"
code=$?
set -e
master=
[ $code -eq 0 ] || fail "Exit ended the master with $code"
[ "$(setting xsize)" = 800 ] || fail "the window's size was not saved ($(setting xsize))"
until_true '! [ -e "$net/FAST.NOD" ] && ! [ -e "$net/SLOW.NOD" ] && ! [ -e "$net/STEADY.NOD" ]' 10 || fail "the agents were not disconnected"

# SIGTERM is Exit too: the next master ends with 0.
"$bin/velmora" --settings "$ini" --tick-ms 100 2>> "$farm/master.err" &
master=$!
until_true 'xdotool search --onlyvisible --name "^Velmora$" >/dev/null 2>&1' || fail "the second master showed no window"
kill -TERM "$master"
set +e
wait "$master"
code=$?
set -e
master=
[ $code -eq 0 ] || fail "SIGTERM ended the master with $code"
echo "1 passed, 0 failed"
