#!/usr/bin/env bash
# Serves a temporary directory over NFSv4.1 from one network namespace to
# another, mounts it there twice (the NAS guide's options, and the defaults),
# then writes a registration file on the server and times how long each
# mount's directory listing takes to show it, as the master's search for new
# nodes would. Prints both times; fails only when a mount never shows the
# file. Exits 77, saying why, where this machine can't do it.
set -uo pipefail

skip() { echo "nfs_visibility: skipped: $*"; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "needs root to make network namespaces and serve NFS"
# File system type, its module, and what it is.
for need in "nfs4 nfs NFS client" "nfsd nfsd NFS server"; do
  read -r fs module what <<<"$need"
  grep -qw "$fs" /proc/filesystems && continue
  modprobe -q "$module" 2>/dev/null && grep -qw "$fs" /proc/filesystems && continue
  skip "this kernel has no $what ('$fs' is not in /proc/filesystems and the module '$module' can't be loaded)"
done
for tool in ip unshare exportfs rpc.nfsd rpc.mountd mount.nfs4; do
  command -v "$tool" >/dev/null || skip "'$tool' is missing (nfs-kernel-server and iproute2 provide them)"
done

# Everything below runs in a private mount namespace, so no mount outlives it.
if [ -z "${VL_NFS_INSIDE:-}" ]; then
  VL_NFS_INSIDE=1 exec unshare --mount "$0" "$@"
fi

dir=$(mktemp -d)
server=vlsrv$$ client=vlcli$$
cleanup() {
  ip netns exec "$client" umount -l "$dir/guide" "$dir/default" 2>/dev/null
  ip netns exec "$server" rpc.nfsd 0 2>/dev/null
  ip netns exec "$server" exportfs -ua 2>/dev/null
  [ -n "${mountd:-}" ] && kill "$mountd" 2>/dev/null
  ip netns del "$server" 2>/dev/null
  ip netns del "$client" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT

ip netns add "$server" && ip netns add "$client" || skip "can't make network namespaces"
ip link add "$server" type veth peer name "$client" || skip "can't make a veth pair"
ip link set "$server" netns "$server" && ip link set "$client" netns "$client"
ip -n "$server" addr add 10.213.7.1/24 dev "$server" && ip -n "$server" link set "$server" up
ip -n "$client" addr add 10.213.7.2/24 dev "$client" && ip -n "$client" link set "$client" up
ip -n "$server" link set lo up && ip -n "$client" link set lo up

mkdir -p "$dir/export" "$dir/guide" "$dir/default"
ip netns exec "$server" sh -c "mount -t nfsd nfsd /proc/fs/nfsd 2>/dev/null; exportfs -i -o rw,sync,no_subtree_check,no_root_squash,fsid=0 10.213.7.2:$dir/export" ||
  skip "can't export a directory in a network namespace"
ip netns exec "$server" rpc.mountd --no-udp -N 2 -N 3 &
mountd=$!
ip netns exec "$server" rpc.nfsd -N 2 -N 3 --no-udp 8 2>/dev/null || skip "rpc.nfsd can't start in a network namespace"

mount_with() {  # mount point, options
  local tries
  for tries in $(seq 20); do
    ip netns exec "$client" mount -t nfs4 -o "vers=4.1,nosharecache,$2" 10.213.7.1:/ "$1" 2>/dev/null && return 0
    sleep 0.5
  done
  return 1
}
mount_with "$dir/guide" "hard,lookupcache=none,actimeo=1" || skip "the client namespace can't mount the export"
mount_with "$dir/default" "hard" || skip "the client namespace can't mount the export twice"

# Milliseconds until `name` shows in the listing of mount point $1, at most 90 s.
seen_after() {
  local start now
  start=$(date +%s%N)
  while :; do
    ip netns exec "$client" ls "$1" | grep -x "$2" > /dev/null && break
    now=$(date +%s%N)
    [ $(((now - start) / 1000000)) -gt 90000 ] && { echo never; return; }
    sleep 0.01
  done
  echo $((($(date +%s%N) - start) / 1000000))
}

# Both mounts have listed the directory once, so their caches are warm, as
# a master's are between cycles.
ip netns exec "$client" ls "$dir/guide" "$dir/default" >/dev/null
sleep 1
printf 'x' > "$dir/export/NODE1.NEW"
guide=$(seen_after "$dir/guide" NODE1.NEW)
printf 'x' > "$dir/export/NODE2.NEW"
default=$(seen_after "$dir/default" NODE2.NEW)
echo "nfs_visibility: a new file shows after $guide ms with lookupcache=none,actimeo=1 and after $default ms with the defaults"
[ "$guide" != never ] && [ "$default" != never ]
