#!/usr/bin/env bash
# Draws docs/screenshot.png: the real window under a virtual X server, with the sample text
# converted. Usage: tools/screenshot.sh BUILD_DIR FONT_FILE [POINTS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: $0 BUILD_DIR FONT_FILE [POINTS]}
font=${2:?usage: $0 BUILD_DIR FONT_FILE [POINTS]}
points=${3:-14}
cmake --build "$build" -j2 --target zelvar_window_screenshot
xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" \
  "$build/tests/window/zelvar_window_screenshot" "$font" "$points" docs/sample.txt docs/screenshot.png
echo "wrote docs/screenshot.png"
