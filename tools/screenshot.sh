#!/usr/bin/env bash
# Draws docs/screenshot.png: the real window on a first start, under a virtual X server and
# a fresh fontconfig that knows only the system's fonts (no QV font of the user's), with
# the sample text pasted. Usage: tools/screenshot.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: $0 BUILD_DIR}
cmake --build "$build" -j2 --target zelvar_window_screenshot
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
cat >"$fresh/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <cachedir>$fresh/cache</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
CONF
HOME="$fresh" XDG_CONFIG_HOME="$fresh/config" XDG_DATA_HOME="$fresh/data" \
  XDG_CACHE_HOME="$fresh/cache" FONTCONFIG_FILE="$fresh/fonts.conf" \
  xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" \
  "$build/tests/window/zelvar_window_screenshot" docs/sample.txt docs/screenshot.png
echo "wrote docs/screenshot.png"
