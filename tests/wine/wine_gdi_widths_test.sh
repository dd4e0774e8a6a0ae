#!/usr/bin/env bash
# Measures zelvar-convert's lines with a real Windows program's GDI under Wine, for every
# font in the font folders, at a table of sizes, with and without justification: under
# --target wine every glyph the converter writes and every line must measure in GDI
# exactly what the converter measured; under --target windows the same holds for a font
# with a hinting program of its own or with only a symbol cmap, while for any other font
# Wine's auto-hinter moves the advances and the differences are only reported.
#   wine_gdi_widths_test.sh CONVERT CONVERTER_MEASURE GDIMEASURE_EXE WORK_DIR TEXT_FILE FONT_DIR...
# The Wine prefix is kept in WORK_DIR and made once; one Wine program measures everything.
# Exit code 77 (skipped) when Wine, Xvfb or the Windows compiler are missing, unless
# ZELVAR_REQUIRE_WINE is set.
set -uo pipefail

convert=$1 measure=$2 gdimeasure=$3 workdir=$4 text=$5
shift 5
fontDirs=("$@")
sizes=(8 9 10 11 12 14 16 20 28)  # points, at 96 dpi
width=400
targets=(windows wine)

source "$(dirname "${BASH_SOURCE[0]}")/wine_session.sh"
wine_require wine wineserver wineboot Xvfb timeout awk
[ -f "$gdimeasure" ] || skip "gdimeasure.exe was not built: x86_64-w64-mingw32-gcc is missing"
wine_session_start "$workdir"
testStart=$(now)

# Glyph codes for every font, size, justification and target, and one job list per target.
fonts=()
declare -A kind
for dir in "${fontDirs[@]}"; do
  for font in "$dir"/*.ttf "$dir"/*.otf; do
    [ -f "$font" ] || continue
    read -r -a facts < <("$measure" describe "$font") || { echo "FAIL: $font" >&2; exit 1; }
    name=$(basename "${font%.*}")
    # Zelvar takes a hostile font's negative or huge advances as 0 or eight ems, on purpose
    # and with a warning; no target program measures such a font that way.
    if [ "${facts[2]}" == clamped ]; then
      echo "$name: left out, its advances are clamped"
      continue
    fi
    fonts+=("$name")
    kind[$name]="${facts[0]} ${facts[1]}"
    for target in "${targets[@]}"; do
      jobs=()
      for points in "${sizes[@]}"; do
        for justify in --justify --no-justify; do
          codes=$work/$name.$target.$points$justify.bin
          if ! "$convert" --font-file "$font" --size "$points" --width "$width" "$justify" \
                 --target "$target" --output bytes "$text" >"$codes" 2>"$work/convert.err"; then
            cat "$work/convert.err" >&2
            echo "FAIL: zelvar-convert failed for $name at $points points" >&2
            exit 1
          fi
          jobs+=("$points" "$codes")
        done
      done
      "$measure" jobs "$font" "${jobs[@]}" >>"$work/$target.jobs" || exit 1
    done
  done
done

echo "converted $(wc -l <"$work/wine.jobs") sets per target in $(elapsed "$testStart") s"
start=$(now)
cat "$work/windows.jobs" "$work/wine.jobs" >"$work/all.jobs"
# Windows ends its lines in CR LF.
if ! timeout 300 wine "$gdimeasure" <"$work/all.jobs" 2>"$work/wine.err" | tr -d "\r" >"$work/gdi.out"; then
  cat "$work/wine.err" >&2
  echo "FAIL: gdimeasure did not run" >&2
  exit 1
fi
echo "GDI measured $(wc -l <"$work/all.jobs") sets of glyph codes in $(elapsed "$start") s"
jobsPerTarget=$(wc -l <"$work/windows.jobs")
head -n $((2 * jobsPerTarget)) "$work/gdi.out" >"$work/windows.gdi"
tail -n +$((2 * jobsPerTarget + 1)) "$work/gdi.out" >"$work/wine.gdi"
for target in "${targets[@]}"; do
  "$measure" "$target" <"$work/$target.jobs" >"$work/$target.expected" || exit 1
done

# For each job: its font (the file's name), pixels, whether GDI agrees on every glyph the
# converter writes, the lines, the lines that differ, and the first difference.
compare() {  # target
  awk -F'\t' -v gdi="$work/$1.gdi" -v expected="$work/$1.expected" '
    function words(file, into,   line) {
      if ((getline line < file) <= 0) { print "missing output in " file > "/dev/stderr"; exit 1 }
      return split(line, into, " ")
    }
    {
      n = split($1, path, "/"); name = path[n]; sub(/\.[^.]*$/, "", name)
      words(gdi, ga); words(expected, ea)
      advances = "equal"
      for (i = 2; i <= 257; ++i) {
        if (ea[i] != "-" && ea[i] != ga[i]) {
          advances = sprintf("byte %02X: GDI %s, converter %s", i - 2, ga[i], ea[i]); break
        }
      }
      lines = words(gdi, gw); words(expected, ew)
      differ = 0; first = ""
      for (i = 2; i <= lines; ++i) {
        if (gw[i] != ew[i]) {
          if (first == "") first = sprintf("line %d: GDI %s px, converter %s px", i - 1, gw[i], ew[i])
          ++differ
        }
      }
      printf "%s\t%s\t%s\t%d\t%d\t%s\t%s\n", name, $4, advances, lines - 1, differ, first, $5
    }' "$work/$1.jobs"
}

failures=0
for target in "${targets[@]}"; do
  compare "$target" >"$work/$target.result" || exit 1
done
for name in "${fonts[@]}"; do
  for target in "${targets[@]}"; do
    # Windows and Wine measure alike only a font with its own hinting or a symbol cmap.
    mustAgree=1
    [ "$target" == windows ] && [ "${kind[$name]}" == "ansi unhinted" ] && mustAgree=0
    read -r sets lines differ < <(awk -F'\t' -v n="$name" '$1 == n {
        ++sets; lines += $4; differ += $5 } END { print sets + 0, lines + 0, differ + 0 }' \
      "$work/$target.result")
    wrong=$(awk -F'\t' -v n="$name" '$1 == n && ($3 != "equal" || $5 > 0)' \
      "$work/$target.result")
    if [ -z "$wrong" ]; then
      echo "  ok   $name ($target): $sets sets, $lines lines, GDI measures all alike"
    elif [ "$mustAgree" == 0 ]; then
      echo "  --   $name ($target): $differ of $lines lines measure otherwise in Wine's GDI," \
        "as expected of an unhinted font with an ordinary cmap"
    else
      failures=$((failures + 1))
      echo "  FAIL $name ($target): $differ of $lines lines differ"
      echo "$wrong" | head -n 5 | while IFS=$'\t' read -r _ pixels advances _ _ first codes; do
        echo "       $pixels px, $(basename "$codes"): advances $advances; ${first:-every line equal}"
      done
    fi
  done
done

echo "measured and compared in $(elapsed "$testStart") s"
[ "$failures" -eq 0 ] || { echo "$failures checks failed"; exit 1; }
echo "all checks passed"
