#!/usr/bin/env bash
# Usage: check_package.sh CPACK BUILD_DIR SOURCE_DIR
# Builds the Debian package from the build tree and puts it before the tools a
# distribution checks packages with: lintian, appstreamcli and desktop-file-validate.
# Any error or warning fails; skipped (status 77) where a tool is not installed.
set -u
cpack=$1
build=$2
source=$3

for tool in dpkg-deb lintian appstreamcli desktop-file-validate; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (./build.sh test installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}

# The package directory of its own, so that a package made by hand in the build tree
# is neither taken nor overwritten.
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack -G DEB"
  exit 1
fi
debs=("$work"/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  echo "FAIL: cpack made no single .deb:" "${debs[@]}"
  exit 1
fi
deb=${debs[0]}
echo "== $(basename "$deb")"

echo "== lintian"
lintian --display-level '>=info' "$deb" >"$work/lintian.txt" 2>&1
grep -v 'running with root privileges is not recommended' "$work/lintian.txt"
if grep -qE '^[EW]: ' "$work/lintian.txt"; then
  fail "lintian reports errors or warnings"
fi

# Lintian takes any name with a dot for a mail host; the reserved ones receive nothing.
maintainer=$(dpkg-deb -f "$deb" Maintainer)
echo "== Maintainer: $maintainer"
host=$(sed -nE 's/.*@([^>]+)>$/\1/p' <<<"$maintainer" | tr '[:upper:]' '[:lower:]')
if [ -z "$host" ] || ! grep -q '\.' <<<"$host" ||
  grep -qE '(^|\.)(example|invalid|test|localhost|local|localdomain)$|(^|\.)example\.(com|net|org)$' <<<"$host"; then
  fail "the maintainer's mail host '$host' receives no mail"
fi

root="$work/root"
dpkg-deb -x "$deb" "$root"

# Every library a program names, the ones it links and the ones it opens only when needed
# (which the package's library scan cannot see), must come with the package.
depends=$(dpkg-deb -f "$deb" Depends)
echo "== Depends: $depends"
depended=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
triplet=$(gcc -dumpmachine)
for program in "$root"/usr/bin/*; do
  while IFS= read -r soname; do
    owner=
    for dir in "/lib/$triplet" "/usr/lib/$triplet"; do
      owner=$(dpkg -S "$dir/$soname" 2>/dev/null | head -n1 | cut -d: -f1)
      [ -z "$owner" ] || break
    done
    [ -n "$owner" ] || fail "$(basename "$program") needs $soname, which no installed package holds"
    grep -qxF "$owner" <<<"$depended" ||
      fail "$(basename "$program") needs $soname, but Depends lacks $owner"
  done < <(strings "$program" | grep -E '^lib[A-Za-z0-9_+-]+\.so\.[0-9]+$' | sort -u)
done

# The font's licence asks that its copyright notices travel with it.
copyright="$root/usr/share/doc/zelvar/copyright"
while IFS= read -r notice; do
  grep -qF -- "${notice#Copyright }" "$copyright" ||
    fail "the package's copyright file lacks the font's notice: $notice"
done < <(grep '^Copyright ' "$source/fonts/OFL.txt")

echo "== appstreamcli validate --no-net"
metainfo=("$root"/usr/share/metainfo/*.xml)
if [ ! -f "${metainfo[0]}" ]; then
  fail "no AppStream metainfo in usr/share/metainfo"
else
  appstreamcli validate --no-net "${metainfo[@]}" 2>&1 | tee "$work/appstream.txt"
  status=${PIPESTATUS[0]}
  if [ "$status" -ne 0 ] || grep -qE '^[EW]: ' "$work/appstream.txt"; then
    fail "appstreamcli validate (status $status)"
  fi
fi

echo "== desktop-file-validate"
desktop=("$root"/usr/share/applications/*.desktop)
if [ ! -f "${desktop[0]}" ]; then
  fail "no desktop entry in usr/share/applications"
else
  # Hints count too: the desktop entry has to be clean.
  report=$(desktop-file-validate "${desktop[@]}" 2>&1)
  status=$?
  echo "${report:-clean}"
  if [ "$status" -ne 0 ] || [ -n "$report" ]; then
    fail "desktop-file-validate"
  fi
fi

exit $failed
