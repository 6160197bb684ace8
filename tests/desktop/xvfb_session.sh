# Shared by the desktop test and the screenshot script: a private X server
# on a free display, ended with the caller. Source it, then call
# start_xvfb WIDTHxHEIGHT; DISPLAY is set on return.
need_x_tools() {
  local missing=()
  for tool in Xvfb xdotool import convert; do command -v "$tool" >/dev/null 2>&1 || missing+=("$tool"); done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "missing ${missing[*]}: scripts/setup.sh installs them" >&2
    return 1
  fi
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
