#!/usr/bin/env bash
# Builds the Debian package with the package preset and checks it: its
# fields and Depends, its contents, every program's --version run from the
# unpacked files, the manual pages, the maintainer scripts, lintian (no
# error), systemd-analyze verify on both units, install, service start and
# purge in a throwaway root, and the share probe on a temporary directory. Checks whose tool can't run here say so and are
# skipped; any other failure ends the script with status 1.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() { echo "package-check: FAIL: $*" >&2; exit 1; }
skip() { echo "package-check: skipped: $*"; }
pass() { echo "package-check: ok: $*"; }

cmake --preset package >/dev/null
cmake --build --preset package -j4
rm -f build/package/velmora_*.deb
(cd build/package && cpack -G DEB >/dev/null)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/package/CMakeCache.txt)
arch=$(dpkg --print-architecture)
deb=build/package/velmora_${version}_${arch}.deb
[ -f "$deb" ] || fail "$deb was not made"
pass "built $deb"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

# Fields: the name, the project's version, and what the programs link to.
[ "$(dpkg-deb -f "$deb" Package)" = velmora ] || fail "Package is not velmora"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for dep in adduser fonts-dejavu-core libc6 'libstdc\+\+6' libfmt libqt6widgets6 libsdl2-2.0-0 libxmp4; do
  grep -Eq "(^|, )$dep" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
pass "Depends: $depends"

# Contents: every file a farm needs, in its place.
contents=$(dpkg-deb --contents "$deb" | awk '{print $NF}')
for path in ./usr/bin/velmora ./usr/bin/vlnode ./usr/bin/vljob ./usr/bin/vlprobe ./usr/bin/vlctl ./usr/bin/tandrilo \
    ./usr/lib/velmora/tandrilo ./usr/share/velmora/help/velmora.html ./usr/share/velmora/tandrilo/tandrilo.pcx \
    ./usr/share/velmora/tandrilo/GLYF.FON ./usr/share/velmora/tandrilo/TANDRILO.MOD \
    ./usr/share/man/man1/velmora.1.gz ./usr/share/man/man1/vlnode.1.gz ./usr/share/man/man1/vljob.1.gz \
    ./usr/share/man/man1/vlprobe.1.gz ./usr/share/man/man1/vlctl.1.gz ./usr/share/man/man1/tandrilo.1.gz \
    ./lib/systemd/system/velmora.service ./lib/systemd/system/vlnode@.service ./etc/velmora/velmora.ini \
    ./usr/share/doc/velmora/copyright ./usr/share/doc/velmora/changelog.gz \
    ./usr/share/doc/velmora/settings.md ./usr/share/doc/velmora/shared-directory.md \
    ./usr/share/doc/velmora/node-protocol.md ./usr/share/doc/velmora/console.md \
    ./usr/share/doc/velmora/nas.md; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
[ "$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./conffiles)" = /etc/velmora/velmora.ini ] ||
  fail "conffiles does not list /etc/velmora/velmora.ini"
pass "contents"

# The programs, run from the unpacked package.
dpkg-deb -x "$deb" "$root"
for program in velmora vlnode vljob vlprobe vlctl; do
  out=$("$root/usr/bin/$program" --version) || fail "$program --version failed"
  [ "$out" = "$program $version" ] || fail "$program --version says '$out'"
done
"$root/usr/lib/velmora/tandrilo" --help | grep '^Usage: tandrilo' > /dev/null || fail "tandrilo --help failed"
pass "every program runs from the package"

# Manual pages: each reads without a warning from man's formatter.
for page in "$root"/usr/share/man/man1/*.gz; do
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man can't format $page"
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done
pass "manual pages"

for script in postinst prerm postrm; do
  dpkg-deb --ctrl-tarfile "$deb" | tar -xO "./$script" | sh -n || fail "$script is not valid sh"
done
pass "maintainer scripts parse"

if command -v lintian >/dev/null; then
  report=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'running with root privileges' || true)
  [ -n "$report" ] && echo "$report"
  ! grep -q '^E:' <<<"$report" || fail "lintian reports errors"
  pass "lintian reports no error"
else
  skip "lintian is not installed (scripts/setup.sh installs it)"
fi

# systemd-analyze verify in the unpacked root, so ExecStart must name the
# package's own programs; the system's targets are copied in beside the units.
if command -v systemd-analyze >/dev/null && [ -d /lib/systemd/system ]; then
  cp -n /lib/systemd/system/*.target "$root/lib/systemd/system/" 2>/dev/null || true
  printf 'VLNODE_OPTIONS=--shared /var/lib/velmora/network\n' > "$root/etc/velmora/vlnode-NODE1.conf"
  for unit in velmora.service vlnode@NODE1.service; do
    if ! out=$(systemd-analyze verify --man=no --root="$root" "$root/lib/systemd/system/$unit" 2>&1); then
      if grep -qiE 'not found.*target|Failed to (initialize|set up) manager|Operation not permitted' <<<"$out"; then
        skip "systemd-analyze can't verify $unit here: $out"
        continue
      fi
      fail "systemd-analyze verify $unit: $out"
    fi
    [ -z "$out" ] || fail "systemd-analyze verify $unit: $out"
    pass "systemd-analyze verify $unit"
  done
else
  skip "systemd-analyze or the system's unit directory is missing"
fi

# The maintainer scripts and the service's start, in a throwaway root.
status=0
scripts/package-install-check.sh "$deb" || status=$?
[ "$status" -eq 0 ] || [ "$status" -eq 77 ] || fail "install, start or purge in a throwaway root"

# The share probe from the package on a local temporary directory.
share=$(mktemp -d -p "$root")
"$root/usr/bin/vlprobe" "$share" || fail "vlprobe fails on a local directory"
[ -z "$(ls -A "$share")" ] || fail "vlprobe left files in $share"
pass "vlprobe on a local directory"
echo "package-check: all checks passed"
