#!/usr/bin/env bash
# Replays the seed corpus and the saved regressions, then fuzzes ConvertText for a short
# while, long texts built from short inputs and crafted fonts after it (their own seed
# folders, corpus-long/ and corpus-font/), the reverse conversion, and the UTF-8 decoding
# of input files last. Usage: tests/fuzz/run.sh BUILD_DIR (a build configured with
# CXX=clang++ and -DZELVAR_FUZZ=ON); FUZZ_SECONDS, FUZZ_LONG_SECONDS (each of the two),
# FUZZ_REVERSE_SECONDS and FUZZ_DECODE_SECONDS set how long each target runs. Exits
# non-zero when an input breaks an invariant or crashes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: $0 BUILD_DIR}
bin=$build/tests/fuzz/zelvar_fuzz_convert
decode=$build/tests/fuzz/zelvar_fuzz_decode
long=$build/tests/fuzz/zelvar_fuzz_long
font=$build/tests/fuzz/zelvar_fuzz_font
reverse=$build/tests/fuzz/zelvar_fuzz_reverse
cmake --build "$build" -j"${JOBS:-2}" --target zelvar_fuzz_convert zelvar_fuzz_decode \
  zelvar_fuzz_long zelvar_fuzz_font zelvar_fuzz_reverse

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

inputs=()
for f in "$here"/corpus/* "$here"/regressions/*; do
  [ -f "$f" ] && [[ $f != *.md ]] && inputs+=("$f")
done
echo "Replaying ${#inputs[@]} saved inputs"
"$bin" "${inputs[@]}"
"$reverse" "${inputs[@]}"

# New inputs go to a scratch folder; the committed corpus only seeds it.
work=$build/fuzz-corpus
artifacts=$build/fuzz-artifacts
mkdir -p "$work" "$artifacts"
echo "Fuzzing for ${FUZZ_SECONDS:-45} s; a failing input lands in $artifacts/"
"$bin" -max_total_time="${FUZZ_SECONDS:-45}" -timeout=25 -max_len=4096 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "$here/corpus"

# Long texts and crafted fonts: a short input becomes megabytes of repeated pieces, so
# each run takes longer; the invariants bound the work, the output and the parts held.
for target in long font; do
  seeds=$here/corpus-$target
  echo "Replaying the $target target's seeds, then fuzzing it for ${FUZZ_LONG_SECONDS:-20} s"
  "$build/tests/fuzz/zelvar_fuzz_$target" "$seeds"/*
  mkdir -p "$build/fuzz-$target-corpus"
  "$build/tests/fuzz/zelvar_fuzz_$target" -max_total_time="${FUZZ_LONG_SECONDS:-20}" -timeout=60 \
    -max_len=4096 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
    "$build/fuzz-$target-corpus" "$seeds"
done

# The reverse conversion on the same kind of input: forward, back and forward again.
mkdir -p "$build/fuzz-reverse-corpus"
echo "Fuzzing the reverse conversion for ${FUZZ_REVERSE_SECONDS:-20} s"
"$reverse" -max_total_time="${FUZZ_REVERSE_SECONDS:-20}" -timeout=25 -max_len=4096 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" \
  "$build/fuzz-reverse-corpus" "$here/corpus"

# The decoder's inputs are any bytes; a scratch corpus of its own.
mkdir -p "$build/fuzz-decode-corpus"
echo "Fuzzing the UTF-8 decoding for ${FUZZ_DECODE_SECONDS:-15} s"
"$decode" -max_total_time="${FUZZ_DECODE_SECONDS:-15}" -timeout=25 -max_len=4096 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" \
  "$build/fuzz-decode-corpus"
