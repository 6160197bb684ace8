#!/bin/sh
# vlprobe --hold keeps VLPROBE.LCK held until SIGTERM, a probe of the same
# directory meanwhile finds it refused, and the holder ends with 0 and
# removes the file.
probe=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$probe" --hold "$dir" >/dev/null &
holder=$!
for _ in $(seq 100); do [ -e "$dir/VLPROBE.LCK" ] && break; sleep 0.05; done
"$probe" "$dir" > "$dir/report" || { cat "$dir/report"; kill "$holder"; exit 1; }
grep -q '^ok  *held elsewhere' "$dir/report" || { cat "$dir/report"; kill "$holder"; exit 1; }
kill -TERM "$holder"
wait "$holder" || { echo "the holder ended with $?"; exit 1; }
[ ! -e "$dir/VLPROBE.LCK" ] || { echo "VLPROBE.LCK is left"; exit 1; }
