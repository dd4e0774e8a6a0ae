# Sourced by the Wine tests: a display and a Wine prefix of their own, and a clean end.
#   wine_require TOOL...          skips (exit 77) when a tool is missing, unless
#                                 ZELVAR_REQUIRE_WINE is set, which makes it a failure
#   wine_session_start WORK_DIR   starts Xvfb, makes the prefix in WORK_DIR once, and sets
#                                 $work, a scratch folder removed at exit
# A script may define wine_session_stop_extra to end what it started itself; it runs first
# at exit, before Wine and the X server are ended.

skip() {
  if [ -n "${ZELVAR_REQUIRE_WINE:-}" ]; then
    echo "FAIL: $*" >&2
    exit 1
  fi
  echo "SKIP: $*"
  exit 77
}

wine_require() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
  done
}

now() { echo "${EPOCHREALTIME/./}"; }  # microseconds
elapsed() {
  local tenths=$((($(now) - $1) / 100000))
  echo "$((tenths / 10)).$((tenths % 10))"
}

xvfb_pid=
work=

wine_session_cleanup() {
  declare -F wine_session_stop_extra >/dev/null && wine_session_stop_extra
  timeout 30 wineserver -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  [ -n "$work" ] && rm -rf "$work"
}

wine_session_start() {
  local workdir
  workdir=$(realpath -m "$1")
  mkdir -p "$workdir"
  work=$(mktemp -d "$workdir/run.XXXXXX")
  export WINEPREFIX=$workdir/prefix WINEDEBUG=-all
  # No Mono, no Gecko, no menu entries in the user's home.
  export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
  trap wine_session_cleanup EXIT
  trap 'exit 130' INT TERM

  # A display of its own: Xvfb picks a free number and writes it once it takes connections.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$work/display" \
    2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "FAIL: Xvfb did not start" >&2; exit 1; }
  export DISPLAY=:$(head -n1 "$work/display")

  if [ ! -f "$WINEPREFIX/.made" ]; then
    rm -rf "$WINEPREFIX"
    local start
    start=$(now)
    if ! LC_ALL=en_US.UTF-8 timeout 300 wineboot -i >"$work/wineboot.log" 2>&1 ||
       ! timeout 120 wineserver -w; then
      cat "$work/wineboot.log" >&2
      echo "FAIL: wineboot -i did not finish" >&2
      exit 1
    fi
    touch "$WINEPREFIX/.made"
    echo "made the Wine prefix in $(elapsed "$start") s"
  fi
}
