#!/usr/bin/env bash
# Set-up, build, run and test in one place, so that a fresh Debian 12 machine needs
# nothing but this script:
#   ./build.sh run    install what is missing, build, start Zelvar
#   ./build.sh test   install what is missing, build, run every test (also under
#                     ASan+UBSan, plus a short fuzzing run)
#   ./build.sh bench  build in Release and run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

JOBS=${JOBS:-2}
PACKAGES=(
  cmake make g++ pkgconf
  clang libclang-rt-14-dev clang-format git
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-qpa-plugins libgl-dev libfreetype-dev libfontconfig-dev fontconfig
  fonts-dejavu-core xvfb xauth xclip qt6-translations-l10n openbox xdotool x11-utils
  dpkg-dev file lintian appstream desktop-file-utils libicu-dev python3-fonttools
  wine wine64 mingw-w64 locales
  qt6-gtk-platformtheme
)
# The Wine clipboard test reads the clipboard in an English and in an Arabic Wine session.
LOCALES=(en_US.UTF-8 ar_SA.UTF-8)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

generate_locales() {
  local missing=() l
  for l in "${LOCALES[@]}"; do
    # locale -a writes the charset in its own spelling: en_US.utf8.
    locale -a 2>/dev/null | grep -qix "${l%%.*}.utf-\?8" || missing+=("$l")
  done
  ((${#missing[@]})) || return 0
  echo "Generating locales: ${missing[*]}"
  local sudo=
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  for l in "${missing[@]}"; do
    if grep -q "^# *$l UTF-8\$" /etc/locale.gen; then
      $sudo sed -i "s/^# *\($l UTF-8\)\$/\1/" /etc/locale.gen
    elif ! grep -q "^$l UTF-8\$" /etc/locale.gen; then
      echo "$l UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
    fi
  done
  $sudo locale-gen >/dev/null
}

# Configures from a preset of CMakePresets.json, which holds every build's flags, and
# builds. Configure output is kept in the build folder and shown when it fails.
configure_build() {  # preset, then extra cmake arguments
  local preset=$1 dir
  shift
  dir=$(preset_dir "$preset")
  mkdir -p "$dir"
  if ! cmake --preset "$preset" -Wno-dev "$@" >"$dir/configure.log" 2>&1; then
    cat "$dir/configure.log" >&2
    echo "build.sh: configuring preset '$preset' failed (log: $dir/configure.log)" >&2
    return 1
  fi
  cmake --build "$dir" -j"$JOBS"
}

preset_dir() {
  case $1 in
    dev) echo build ;;
    *) echo "build-$1" ;;
  esac
}

run_tests() {
  bash tools/check_format.sh
  configure_build dev
  # The Wine clipboard test skips itself where Wine is missing; here everything is installed.
  ZELVAR_REQUIRE_WINE=1 ctest --preset dev -j"$JOBS"

  # The command line alone, as a server without Qt builds it: CMake may not look Qt up at
  # all, and the engine, text, font and command-line tests must pass without it.
  local started=$SECONDS
  configure_build convert-only
  ctest --preset convert-only -j"$JOBS"
  echo "build.sh: the command line without Qt took $((SECONDS - started)) s"

  # The sanitizer build runs the same tests: out-of-bounds reads and integer slips in
  # the byte-level engine show up here first. Leaks are reported, but for the few that Qt
  # and fontconfig leave by design (tests/support/lsan.supp).
  configure_build asan
  ctest --preset asan -j"$JOBS"

  configure_build fuzz
  bash tests/fuzz/run.sh build-fuzz
}

case "${1:-}" in
  run)
    install_missing
    configure_build dev
    exec bash tools/start.sh build
    ;;
  test)
    install_missing
    generate_locales
    run_tests
    ;;
  bench)
    install_missing
    configure_build release
    for b in build-release/bench/*/zelvar-bench-*; do [ -x "$b" ] && "$b"; done
    ;;
  *)
    echo "usage: $0 run|test|bench" >&2
    exit 2
    ;;
esac
