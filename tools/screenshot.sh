#!/usr/bin/env bash
# Draws the documentation's screenshots: the real window on a first start, under a virtual
# X server and a fresh fontconfig that knows only the system's fonts (no QV font of the
# user's), with the sample text pasted:
#   docs/screenshot.png       as designed, at 96 dpi
#   docs/screenshot-2x.png    at twice the scale (QT_SCALE_FACTOR=2), as on a HiDPI screen
#   docs/screenshot-dark.png  in a dark desktop theme: Qt's GTK platform theme with the
#                             dark variant of Adwaita
# Usage: tools/screenshot.sh BUILD_DIR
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

# shot OUTPUT [VARIABLE=VALUE...]: one picture, in the environment the variables add.
shot() {
  local output=$1
  shift
  env HOME="$fresh" XDG_CONFIG_HOME="$fresh/config" XDG_DATA_HOME="$fresh/data" \
    XDG_CACHE_HOME="$fresh/cache" FONTCONFIG_FILE="$fresh/fonts.conf" "$@" \
    xvfb-run -a -s "-screen 0 2560x1600x24 -dpi 96" \
    "$build/tests/window/zelvar_window_screenshot" docs/sample.txt "$output"
  echo "wrote $output"
}

shot docs/screenshot.png
shot docs/screenshot-2x.png QT_SCALE_FACTOR=2
if compgen -G "/usr/lib/*/qt6/plugins/platformthemes/libqgtk3.so" >/dev/null; then
  shot docs/screenshot-dark.png QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
else
  echo "qt6-gtk-platformtheme missing: docs/screenshot-dark.png left as it was" >&2
fi
