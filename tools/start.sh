#!/usr/bin/env bash
# Starts Zelvar's window from a build directory, or explains what to do without a display.
# Usage: tools/start.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
window="$build/app/window/zelvar"
convert="$build/app/convert/zelvar-convert"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  if [ ! -x "$window" ]; then
    echo "start.sh: $window is missing; build it first (./build.sh run)." >&2
    exit 1
  fi
  exec "$window"
fi

cat >&2 <<MESSAGE
Zelvar's window needs a display, and there is none here (DISPLAY and WAYLAND_DISPLAY are
both unset). To see the window:
  - run it on a virtual X server:   xvfb-run -a $window
    (it runs, but nobody sees it; good for checking that it starts)
  - connect with a display, e.g.    ssh -X this-machine, then ./build.sh run
  - or start it from a desktop session on this machine.
Without any display, the command line converts text the same way:
  $convert --help
MESSAGE

if [ ! -x "$convert" ]; then
  echo "start.sh: $convert is not built either; nothing to demonstrate." >&2
  exit 1
fi
args=(--width 300 --output text)
note=
if [ -f fonts/QVZelvarNaskh.ttf ]; then
  args+=(--font-file fonts/QVZelvarNaskh.ttf)
elif [ -f tests/fonts/QVtFixtureAnsi.ttf ]; then
  # No bundled font in this checkout: a test font, whose glyphs are plain bars.
  args+=(--font-file tests/fonts/QVtFixtureAnsi.ttf)
  note=" (with a test font: the bundled one is not in this checkout)"
fi
echo >&2
echo "Demonstration, converting docs/sample.txt$note:" >&2
echo "  \$ $convert ${args[*]} docs/sample.txt" >&2
echo "(the output is glyph codes, shown as the font's characters: they read as Arabic only" >&2
echo " when set in that font)" >&2
echo >&2
exec "$convert" "${args[@]}" docs/sample.txt
