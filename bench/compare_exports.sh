#!/usr/bin/env bash
# The export rows of the speed table, side by side with their peers in one
# run (Release build, warm cache; each round runs the peer and ours in turn):
#   CSV of a tree (name, size, date, path)  against  find -printf
#   XLSX of a tree (the same four columns)  against  nftw + libxlsxwriter
#                                                     (bench/xlsx_tree_peer)
# Prints the median wall time of each side, ours/peer, the list's own memory
# (our RSS once the list is built), our peak while the output is written
# (both from --memory) and the whole process's peak, and the load average
# before and after. Trees: scripts/make_find_tree.py.
#   bench/compare_exports.sh CSV_TREE XLSX_TREE [ROUNDS] [BUILD_DIR]
set -euo pipefail
csv_tree="${1:?CSV_TREE}"
xlsx_tree="${2:?XLSX_TREE}"
rounds="${3:-5}"
build="${4:-$(cd "$(dirname "$0")/.." && pwd)/build-release}"
tb="$build/bench/tallybench"
peer="$build/bench/xlsx_tree_peer"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
export QT_QPA_PLATFORM=offscreen

# run NAME COMMAND...: appends "seconds peak_kib" of one run to $out/NAME.
run() {
  local name="$1"
  shift
  /usr/bin/time -f "%e %M" -o "$out/$name.one" "$@" 2> "$out/$name.err" > /dev/null
  cat "$out/$name.one" >> "$out/$name"
  grep -s list_rss_kib "$out/$name.err" | cut -f2 >> "$out/$name.list" || true
  grep -s export_peak_kib "$out/$name.err" | cut -f2 >> "$out/$name.export" || true
}

median() { sort -n | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
# Warm the cache of both trees.
find "$csv_tree" "$xlsx_tree" -type f > /dev/null
for ((r = 0; r < rounds; r++)); do
  run csv_peer sh -c "find '$csv_tree' -type f -printf '%f;%s Byte;%T+;%p\n' > '$out/peer.csv'"
  run csv_ours "$tb" export "$csv_tree" --recursive --columns name,size,date,path --format csv \
      --out "$out/ours.csv" --memory
  run xlsx_peer "$peer" "$xlsx_tree" "$out/peer.xlsx"
  run xlsx_ours "$tb" export "$xlsx_tree" --recursive --columns name,size,date,path --format xlsx \
      --out "$out/ours.xlsx" --memory
done
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"

for job in csv xlsx; do
  p="$(cut -d' ' -f1 "$out/${job}_peer" | median)"
  o="$(cut -d' ' -f1 "$out/${job}_ours" | median)"
  peak="$(cut -d' ' -f2 "$out/${job}_ours" | median)"
  list="$(median < "$out/${job}_ours.list")"
  export_peak="$(median < "$out/${job}_ours.export")"
  printf '%-5s peer %6.2f s  ours %6.2f s  ours/peer %.2fx  list %d MiB  export peak %d MiB (+%d)  process peak %d MiB  [%s rounds]\n' \
    "$job" "$p" "$o" "$(echo "$o / $p" | bc -l)" "$((list / 1024))" "$((export_peak / 1024))" \
    "$(((export_peak - list) / 1024))" "$((peak / 1024))" "$rounds"
done
