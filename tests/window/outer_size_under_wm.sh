#!/usr/bin/env bash
# The window's outer size, frame included, under a real window manager (openbox) that
# frames the window after it is first shown: 608x534 as designed.
#   outer_size_under_wm.sh ZELVAR   (run inside an X server, e.g. by xvfb-run)
set -euo pipefail
zelvar=${1:?usage: $0 ZELVAR}
export QT_QPA_PLATFORM=xcb
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT
openbox --sm-disable &
pids+=($!)
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
"$zelvar" &
pids+=($!)
last="no framed window"
for _ in $(seq 100); do
  for window in $(xdotool search --onlyvisible --name '^Zelvar$' 2>/dev/null || true); do
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    [[ -n $extents ]] || continue
    IFS=, read -r left right top bottom <<<"$extents"
    read -r width height < <(xwininfo -id "$window" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')
    outer="$((width + left + right))x$((height + top + bottom))"
    last="inner ${width}x${height}, frame $extents, outer $outer"
    if [[ $outer == 608x534 ]]; then
      echo "outer size as designed: $last"
      exit 0
    fi
  done
  sleep 0.1
done
echo "outer size not 608x534 after 10 s: $last" >&2
exit 1
