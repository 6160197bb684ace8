#!/usr/bin/env bash
# Installs the Debian package given as $1 into a throwaway root, an overlay
# over / in a private mount namespace, and checks what its maintainer
# scripts do: the user velmora and /var/lib/velmora after install, the
# master starting as the service would on the shipped settings and ending
# with status 0 on SIGTERM, and nothing left after purge. Exits 77 with a
# message when this machine can't make such a root (no root, no unshare, no
# overlay); 1 on a failure.
set -euo pipefail
deb=$(realpath "$1")

if [ "$(id -u)" -ne 0 ] || ! command -v unshare >/dev/null; then
  echo "package-install-check: skipped: needs root and unshare for a throwaway root"; exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$deb" "$work/velmora.deb"

# What runs inside the throwaway root.
cat > "$work/inside.sh" <<'INSIDE'
set -eu
fail() { echo "package-install-check: FAIL: $*" >&2; exit 1; }
dpkg -i /velmora.deb >/tmp/dpkg.log 2>&1 || { cat /tmp/dpkg.log; fail "dpkg -i failed"; }
getent passwd velmora >/dev/null || fail "no user velmora after install"
[ "$(stat -c '%U:%G %a' /var/lib/velmora/network)" = "velmora:velmora 750" ] ||
  fail "/var/lib/velmora/network is $(stat -c '%U:%G %a' /var/lib/velmora/network)"
tandrilo --help | grep '^Usage: tandrilo' > /dev/null || fail "the tandrilo launcher does not start the intro"
for page in velmora vlnode vljob vlctl vlprobe tandrilo; do
  man -w "$page" >/dev/null 2>&1 || fail "man finds no page for $page"
done
# The master as velmora.service starts it, on the shipped settings (setpriv
# execs the program itself, so the signal reaches the master).
mkdir -p /run/velmora && chown velmora:velmora /run/velmora
setpriv --reuid velmora --regid velmora --init-groups velmora --headless --settings /etc/velmora/velmora.ini \
  --control /run/velmora/control </dev/null >/tmp/master.out 2>/tmp/master.err &
master=$!
for _ in $(seq 100); do
  grep -q 'control socket' /tmp/master.err 2>/dev/null && break
  sleep 0.1
done
grep -q '^velmora: shared directory /var/lib/velmora/network/' /tmp/master.err ||
  { cat /tmp/master.err; kill "$master"; fail "the master did not start on the shipped settings"; }
answer=$(setpriv --reuid velmora --regid velmora --init-groups vlctl /run/velmora/control jobs) || fail "vlctl got no answer: $answer"
kill -TERM "$master"
status=0; wait "$master" || status=$?
[ "$status" -eq 0 ] || { cat /tmp/master.err; fail "the master ended with $status on SIGTERM"; }
dpkg --purge velmora >/tmp/dpkg.log 2>&1 || { cat /tmp/dpkg.log; fail "dpkg --purge failed"; }
for left in /var/lib/velmora /etc/velmora /run/velmora /usr/bin/velmora /lib/systemd/system/velmora.service; do
  [ ! -e "$left" ] || fail "$left is left after purge"
done
! getent passwd velmora >/dev/null || fail "the user velmora is left after purge"
! getent group velmora >/dev/null || fail "the group velmora is left after purge"
echo "package-install-check: ok: install, launcher, manual pages, service start and stop, purge"
INSIDE

# A root without a mount point of its own (a chroot) can't have a private
# mount namespace: unshare fails before running anything.
if ! unshare --mount true 2>/dev/null; then
  echo "package-install-check: skipped: this machine can't make a private mount namespace"; exit 77
fi
set +e
unshare --mount sh -c '
  set -e
  w=$1
  mount -t tmpfs tmpfs "$w/ov" 2>/dev/null || { mkdir -p "$w/ov"; mount -t tmpfs tmpfs "$w/ov"; }
  mkdir "$w/ov/upper" "$w/ov/work" "$w/ov/root"
  mount -t overlay overlay -o "lowerdir=/,upperdir=$w/ov/upper,workdir=$w/ov/work" "$w/ov/root" || exit 77
  for fs in proc dev sys; do mount --rbind "/$fs" "$w/ov/root/$fs"; done
  mount -t tmpfs tmpfs "$w/ov/root/run"
  mount -t tmpfs tmpfs "$w/ov/root/tmp"
  cp "$w/velmora.deb" "$w/inside.sh" "$w/ov/root/"
  exec chroot "$w/ov/root" sh /inside.sh
' sh "$work"
status=$?
set -e
[ "$status" -eq 77 ] && echo "package-install-check: skipped: this machine can't mount an overlay over /"
exit "$status"
