#!/usr/bin/env bash
# Checks tallybench xdg and instance_demo between real processes, in
# private XDG folders: xdg_check.sh TALLYBENCH INSTANCE_DEMO
set -euo pipefail
tb="$1" demo="$2"
root="$(mktemp -d)"
trap 'kill "$first" 2>/dev/null || true; rm -rf "$root"' EXIT
mkdir -m 700 "$root/run"
export XDG_RUNTIME_DIR="$root/run" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data"
export XDG_CONFIG_DIRS="$root/etc" XDG_DATA_DIRS="$root/share"
fail() { echo "FAIL: $*" >&2; exit 1; }
expect() { local got; got="$("$tb" xdg "$@" /opt/my\ tool/tallyscope)"; echo "$got"; }

[ "$(expect status tys)" = "not associated" ] || fail "status before"
"$tb" xdg associate tys "/opt/my tool/tallyscope" || fail associate
[ "$(expect status tys)" = "associated" ] || fail "status after associate"
[ "$("$tb" xdg status tys /usr/bin/other)" = "other /opt/my tool/tallyscope" ] || fail "other"
"$tb" xdg unassociate tys "/opt/my tool/tallyscope" || fail unassociate
[ "$(expect status tys)" = "not associated" ] || fail "status after unassociate"
for mode in tray normal off; do
  "$tb" xdg autostart "$mode" "/opt/my tool/tallyscope" || fail "autostart $mode"
  [ "$(expect autostart status)" = "$mode" ] || fail "autostart status $mode"
done

out="$root/received.txt"
"$demo" --out "$out" --exit-after 2 > "$root/first.log" &
first=$!
for _ in $(seq 100); do grep -q listening "$root/first.log" 2>/dev/null && break; sleep 0.05; done
"$demo" --out "$root/unused.txt" a.txt "x y" ü.txt || fail "hand-over 1"
"$demo" --out "$root/unused.txt" -batch || fail "hand-over 2"
wait "$first" || fail "first instance"
[ "$(cat "$out")" = "$(printf 'a.txt\nx y\nü.txt\n\n-batch\n')" ] || fail "received: $(cat "$out")"
[ ! -e "$root/unused.txt" ] || fail "a later instance wrote"
echo ok
