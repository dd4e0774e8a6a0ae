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
  fonts-dejavu-core xvfb xauth qt6-translations-l10n
  dpkg-dev file lintian appstream desktop-file-utils
)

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

configure_build() {  # dir, then extra cmake arguments
  local dir=$1
  shift
  cmake -S . -B "$dir" -Wno-dev "$@" >/dev/null
  cmake --build "$dir" -j"$JOBS"
}

run_tests() {
  bash tools/check_format.sh
  configure_build build
  (cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j"$JOBS")

  # The sanitizer build runs the same tests: out-of-bounds reads and integer slips in
  # the byte-level engine show up here first.
  configure_build build-asan -DZELVAR_SANITIZE=ON -DZELVAR_BUILD_BENCH=OFF
  (cd build-asan && QT_QPA_PLATFORM=offscreen \
     ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure --no-tests=error -j"$JOBS")

  if [ -f tests/fuzz/CMakeLists.txt ]; then
    CXX=clang++ configure_build build-fuzz -DZELVAR_FUZZ=ON -DZELVAR_BUILD_CONVERT=OFF -DZELVAR_BUILD_WINDOW=OFF \
      -DZELVAR_BUILD_TESTS=OFF -DZELVAR_BUILD_BENCH=OFF
    bash tests/fuzz/run.sh build-fuzz
  fi
}

case "${1:-}" in
  run)
    install_missing
    configure_build build
    exec bash tools/start.sh build
    ;;
  test)
    install_missing
    run_tests
    ;;
  bench)
    install_missing
    configure_build build-release -DCMAKE_BUILD_TYPE=Release -DZELVAR_BUILD_TESTS=OFF
    for b in build-release/bench/*/zelvar-bench-*; do [ -x "$b" ] && "$b"; done
    ;;
  *)
    echo "usage: $0 run|test|bench" >&2
    exit 2
    ;;
esac
