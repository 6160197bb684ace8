# Shared by the desktop test and the screenshot script: a farm directory for
# the desktop master and a private X server on a free display, both ended
# with the caller. Source it, call make_desktop_farm, then
# start_xvfb WIDTHxHEIGHT; DISPLAY is set on return.
need_x_tools() {
  local missing=()
  for tool in Xvfb xdotool import convert; do command -v "$tool" >/dev/null 2>&1 || missing+=("$tool"); done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "missing ${missing[*]}: scripts/setup.sh installs them" >&2
    return 1
  fi
}

# A farm in a fresh directory: sets farm, net and ini (the settings: no disk
# reserve, logs kept, the main window at 0,0 and WIDTH x HEIGHT, then the
# lines of EXTRA). The caller puts the agents it starts into pids (ended with
# SIGTERM) and the master into master (SIGKILL: a test may have found it
# hung); on exit they end, then Xvfb, and the directory goes.
make_desktop_farm() {  # name-prefix width height [extra]
  farm=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
  net=$farm/net
  mkdir -p "$net"
  ini=$farm/velmora.ini
  printf '[Paths]\nNetPath=%s/\n[Misc]\nRsvSpace=0\nAgeLogs=0\n[Window]\nxpos=0\nypos=0\nxsize=%s\nysize=%s\n%s' \
    "$net" "$2" "$3" "${4:-}" > "$ini"
  pids=() master=
  trap end_desktop_farm EXIT
}

end_desktop_farm() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -n "$master" ]; then
    kill -KILL "$master" 2>/dev/null || true
    wait "$master" 2>/dev/null || true
  fi
  stop_xvfb
  rm -rf "$farm"
}

xvfb_pid=
start_xvfb() {  # geometry
  local fifo
  fifo=$(mktemp -u "${TMPDIR:-/tmp}/vl-xvfb.XXXXXX")
  mkfifo "$fifo"
  # -displayfd: the server picks a free display and names it on the pipe.
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
  xvfb_pid=$!
  local display
  read -r -t 20 display <"$fifo" || display=
  rm -f "$fifo"
  [ -n "$display" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$display"
}

stop_xvfb() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}

# ImageMagick's own convert where the package put it, before any other on PATH.
magick_convert() { if [ -x /usr/bin/convert ]; then /usr/bin/convert "$@"; else convert "$@"; fi; }

# The colour of pixel X,Y of PNG as "R,G,B".
pixel() {  # png x y
  magick_convert "$1" -format "%[fx:int(255*p{$2,$3}.r+.5)],%[fx:int(255*p{$2,$3}.g+.5)],%[fx:int(255*p{$2,$3}.b+.5)]" info:
}
