#!/usr/bin/env bash
# Usage: check_man_page.sh PROGRAM MANPAGE
# The manual page and "PROGRAM --help" must name the same long options: an option added
# to the program and forgotten in the page, or dropped from the program and still in the
# page, fails here. A program that prints no help (the window opens instead) is skipped.
set -u
program=$1
page=$2

long_options() { grep -oE -- '--[a-z][a-z0-9-]*' | sort -u; }
one_line() { tr '\n' ' ' <<<"$1"; }

# A window program that does not know --help opens its window: offscreen, and ended by
# the time limit.
help=$(QT_QPA_PLATFORM=offscreen timeout 10 "$program" --help 2>/dev/null)
status=$?
if [ "$status" -eq 124 ]; then
  echo "SKIP: $(basename "$program") --help opens the program instead of printing help"
  exit 77
fi
if [ "$status" -ne 0 ] || [ -z "$help" ]; then
  echo "FAIL: $(basename "$program") --help exited with status $status and printed:"
  echo "$help"
  exit 1
fi

in_help=$(long_options <<<"$help")
# The page's text without its comments, font changes and escaped minus signs.
in_page=$(grep -v '^\.\\"' "$page" | sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' | long_options)

missing=$(comm -23 <(echo "$in_help") <(echo "$in_page"))
stale=$(comm -13 <(echo "$in_help") <(echo "$in_page"))
if [ -n "$missing" ] || [ -n "$stale" ]; then
  [ -z "$missing" ] || echo "FAIL: in --help but not in $(basename "$page"): $(one_line "$missing")"
  [ -z "$stale" ] || echo "FAIL: in $(basename "$page") but not in --help: $(one_line "$stale")"
  exit 1
fi
echo "$(basename "$page") names the $(wc -l <<<"$in_help") long options of --help: $(one_line "$in_help")"
