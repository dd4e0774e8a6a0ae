#!/usr/bin/env bash
# Reads the real window's Copy with a real Windows program under Wine, in an English and an
# Arabic Wine session, for a font with an ordinary character map and one with a symbol map:
# CF_TEXT must hold the bytes of `zelvar-convert --output bytes`, CF_UNICODETEXT the font's
# characters, with CR LF between lines.
#   wine_clipboard_test.sh OWNER CONVERT CLIPDUMP_EXE WORK_DIR FONTS_DIR TEXT_FILE
# The Wine prefix is kept in WORK_DIR and made once. Exit code 77 (skipped) when Wine, Xvfb,
# the Windows compiler or the locales are missing, unless ZELVAR_REQUIRE_WINE is set.
set -uo pipefail

owner=$1 convert=$2 clipdump=$3 workdir=$4 fonts=$5 text=$6
points=12
locales=(en_US.UTF-8 ar_SA.UTF-8)
declare -A codePage=([en_US.UTF-8]=1252 [ar_SA.UTF-8]=1256)
declare -A localeId=([en_US.UTF-8]=00000409 [ar_SA.UTF-8]=00000401)

source "$(dirname "${BASH_SOURCE[0]}")/wine_session.sh"
wine_require wine wineserver wineboot Xvfb timeout iconv od
[ -f "$clipdump" ] || skip "clipdump.exe was not built: x86_64-w64-mingw32-gcc is missing"
for locale in "${locales[@]}"; do
  locale -a | grep -qix "${locale%%.*}.utf-\?8" || skip "locale $locale is not generated"
done

owner_pid=
wine_session_stop_extra() { [ -n "$owner_pid" ] && kill "$owner_pid" 2>/dev/null; }
wine_session_start "$workdir"
hex() { od -An -v -tx1 | tr -d ' \n'; }

failures=0
# Hex strings: the first difference and, for bytes of the same count, how many differ.
check() {  # what, expected, found
  if [ "$2" == "$3" ]; then
    echo "  ok   $1"
    return
  fi
  failures=$((failures + 1))
  echo "  FAIL $1"
  local i=0 differ=0 questions=0 first=
  while ((i < ${#2} || i < ${#3})); do
    if [ "${2:i:2}" != "${3:i:2}" ]; then
      ((differ += 1))
      [ "${3:i:2}" == 3f ] && ((questions += 1))
      [ -n "$first" ] || first=$((i / 2))
    fi
    ((i += 2))
  done
  echo "       $((${#2} / 2)) bytes expected, $((${#3} / 2)) found; $differ differ" \
    "($questions of them \"?\"), the first at byte $first"
  echo "       expected ${2:0:96}"
  echo "       found    ${3:0:96}"
}

for font in QVtFixtureAnsi QVtFixtureSymbol; do
  echo "$font, $points points:"
  # The window keeps its target in a folder of its own here, not the user's.
  XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb "$owner" "$fonts/$font.ttf" "$points" "$text" \
    >"$work/owner.out" 2>"$work/owner.err" &
  owner_pid=$!
  for _ in $(seq 600); do
    grep -qx ready "$work/owner.out" && break
    kill -0 "$owner_pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! grep -qx ready "$work/owner.out"; then
    cat "$work/owner.err" >&2
    echo "FAIL: the window did not copy" >&2
    exit 1
  fi
  width=$(sed -n 's/^width //p' "$work/owner.out")
  justify=$(sed -n 's/^justify //p' "$work/owner.out")
  options=(--font-file "$fonts/$font.ttf" --size "$points" --width "$width")
  [ "$justify" == 1 ] || options+=(--no-justify)
  bytes=$("$convert" "${options[@]}" --output bytes "$text" | hex)00
  unicode=$("$convert" "${options[@]}" --output text "$text" | iconv -f UTF-8 -t UTF-16LE | hex)0000
  high=$(echo "$bytes" | fold -w2 | grep -c '^[89a-f]')
  echo " $(((${#bytes} - 2) / 2)) glyph codes at width $width, $high of them 80 to FF"

  for locale in "${locales[@]}"; do
    # The session's locale decides what Wine makes of the clipboard: a new session for each.
    timeout 30 wineserver -k 2>/dev/null
    timeout 30 wineserver -w
    start=$(now)
    if ! LC_ALL=$locale LANG=$locale timeout 120 wine "$clipdump" >"$work/dump" 2>"$work/wine.err"; then
      cat "$work/wine.err" >&2
      echo "FAIL: clipdump did not run in $locale" >&2
      exit 1
    fi
    echo " $locale session ($(elapsed "$start") s):"
    field() { sed -n "s/^$1 //p" "$work/dump" | tr -d '\r'; }
    check "ANSI code page" "${codePage[$locale]}" "$(field acp)"
    check "CF_LOCALE" "${localeId[$locale]}" "$(field CF_LOCALE)"
    check "CF_TEXT = zelvar-convert --output bytes, NUL" "$bytes" "$(field CF_TEXT)"
    check "CF_UNICODETEXT = the font's characters, CR LF" "$unicode" "$(field CF_UNICODETEXT)"
  done
  kill "$owner_pid" 2>/dev/null
  wait "$owner_pid" 2>/dev/null
  owner_pid=
done

[ "$failures" -eq 0 ] || { echo "$failures checks failed"; exit 1; }
echo "all checks passed"
