#!/usr/bin/env bash
# The packages that make package made, checked as someone who gets them
# meets them (make package-check; .ci/run runs it):
# - the Debian package: lintian finds no error in it; its fields and
#   contents are listed; unpacked into a temporary root (dpkg-deb -x, no
#   install) its three programs answer --version, printdesk --help names the
#   samples beside it, and man -l renders each manual page without a warning;
# - the Windows archive: its contents are listed; unpacked, it holds the
#   three programs, the samples, README and the licence, and its
#   printdesk.exe answers --version under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^project(printdesk VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=build-package/printdesk_${version}_$(dpkg --print-architecture).deb
zip=build-windows/printdesk-${version}-win64.zip
for package in "$deb" "$zip"; do
  if [ ! -f "$package" ]; then
    echo "check_packages: no $package; make package makes it" >&2
    exit 1
  fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The version line, then the copyright and licence line.
check_version() {  # program, its --version output
  local want="$1 $version"
  if [ "$(sed -n 1p <<<"$2")" != "$want" ] ||
     ! sed -n 2p <<<"$2" | grep -q '^Copyright (C) .* the printdesk authors; MIT License'; then
    echo "check_packages: $1 --version says:" >&2
    echo "$2" >&2
    exit 1
  fi
}

echo "== lintian $deb"
lintian --fail-on error "$deb"

echo "== $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
for program in printdesk printdesk_basic printdesk_screen; do
  out=$("$root/usr/bin/$program" --version)
  echo "$out"
  check_version "$program" "$out"
done
if ! "$root/usr/bin/printdesk" --help | grep -qxF "  $root/usr/share/printdesk/samples"; then
  echo "check_packages: the unpacked printdesk --help does not name its samples" >&2
  exit 1
fi
for page in "$root"/usr/share/man/man1/*.1.gz; do
  echo "== man -l ${page#"$root"/}"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 "$page" 2>&1 >/dev/null)
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | sed 's/.\x08//g')
  name=$(basename "$page" .1.gz)
  if [ -n "$warnings" ] || ! grep -q "^NAME$" <<<"$text" || ! grep -q "^ *$name " <<<"$text"; then
    echo "check_packages: $page does not render cleanly:" >&2
    echo "$warnings" >&2
    exit 1
  fi
  sed -n 1,8p <<<"$text"
done

echo "== $zip"
cmake -E tar tf "$zip"
(cd "$scratch" && cmake -E tar xf "$OLDPWD/$zip")
top="$scratch/printdesk-${version}-win64"
for file in bin/printdesk.exe bin/printdesk_basic.exe bin/printdesk_screen.exe README.md \
            LICENSE.txt share/printdesk/samples/letter.txt; do
  if [ ! -f "$top/$file" ]; then
    echo "check_packages: $zip holds no $file" >&2
    exit 1
  fi
done
wine=$(command -v wine || command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver64)
export WINEPREFIX="${WINEPREFIX:-$PWD/build-windows/wine-prefix}" WINEDEBUG=-all
[ -f "$WINEPREFIX/system.reg" ] || "$wine" wineboot -i </dev/null
out=$("$wine" "$top/bin/printdesk.exe" --version </dev/null | tr -d '\r')
echo "$out"
check_version printdesk "$out"
samples='\printdesk-'"$version"'-win64\share\printdesk\samples'
if ! "$wine" "$top/bin/printdesk.exe" --help </dev/null | tr -d '\r' | grep -qF "$samples"; then
  echo "check_packages: the unpacked printdesk.exe --help does not name its samples" >&2
  exit 1
fi
# Wine's server for this prefix ends a moment after its last program.
"$wineserver" -w
echo "check_packages: both packages passed"
