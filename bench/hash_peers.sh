#!/usr/bin/env bash
# Checksums and text statistics against the peer tools, side by side in one
# run: each round runs ours and then the peer on the same warm files, and the
# medians of the rounds and their ratio (ours / peer) are printed with the
# load average before and after, since the machine may be busy.
#
#   bench/hash_peers.sh [--rounds N] [--cores N] [--data DIR] [--tallybench PATH] [ROW...]
#
# --cores N runs both sides on the first N cores only (taskset), for a
# figure that depends less on what else the machine runs.
#
# Rows (all when none is named):
#   checksums  8 checksum columns over 200 files of 5 MiB
#              (tallybench checksums) against one rhash pass with 7 of them
#   sha512     SHA-512 of 1 GiB (tallybench hash 7005) against openssl dgst
#   sha384     SHA-384 of 1 GiB (tallybench hash 7004) against openssl dgst
#   text       text statistics of 1 GiB of ASCII and of accented UTF-8 text
#              (tallybench textinfo) against LC_ALL=C wc -l
#
# The data (about 4 GiB) is made in DIR (default: a folder under /tmp that
# is kept for the next run) unless it is there already. Needs rhash and
# openssl (scripts/common.sh installs them) and python3 for the text files.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
ROUNDS=5
DATA="${TMPDIR:-/tmp}/tally-hash-peers"
TB="$ROOT/build-release/bench/tallybench"
ROWS=()
PIN=()
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) ROUNDS="$2"; shift 2 ;;
    --cores) PIN=(taskset -c "0-$(($2 - 1))"); shift 2 ;;
    --data) DATA="$2"; shift 2 ;;
    --tallybench) TB="$2"; shift 2 ;;
    -h|--help) sed -n '2,22p' "$0"; exit 0 ;;
    *) ROWS+=("$1"); shift ;;
  esac
done
[ ${#ROWS[@]} -eq 0 ] && ROWS=(checksums sha512 sha384 text)
[ -x "$TB" ] || { echo "no tallybench at $TB (run scripts/build-release)" >&2; exit 1; }

make_data() {
  mkdir -p "$DATA/files"
  local i
  for i in $(seq -w 1 200); do
    [ -s "$DATA/files/f$i.bin" ] || head -c 5242880 /dev/urandom > "$DATA/files/f$i.bin"
  done
  [ -s "$DATA/big.bin" ] || head -c 1073741824 /dev/urandom > "$DATA/big.bin"
  if [ ! -s "$DATA/ascii.txt" ] || [ ! -s "$DATA/accented.txt" ]; then
    python3 - "$DATA" <<'EOF'
import random, sys
random.seed(1)
def make(path, words):
    lines, size = [], 0
    while size < (1 << 20):
        line = " ".join(random.choice(words) for _ in range(random.randint(3, 14)))
        line += random.choice([".", "!", "?", ",", ""]) + "\n"
        lines.append(line)
        size += len(line.encode())
    block = "".join(lines).encode()
    with open(path, "wb") as f:
        for _ in range((1 << 30) // len(block) + 1):
            f.write(block)
make(sys.argv[1] + "/ascii.txt", "alpha beta gamma delta some text with words line of the and a to is".split())
make(sys.argv[1] + "/accented.txt",
     "Grüße café naïve Ärger Öl über señor façade crème brûlée und le a da Straße".split())
EOF
  fi
}

now() { date +%s.%N; }
div() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.4f", a / b}'; }

# Seconds one command takes (its output is dropped).
seconds() {
  local t0 t1
  t0=$(now)
  "$@" > /dev/null
  t1=$(now)
  awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.4f", b - a}'
}

median() { sort -g | awk '{v[NR] = $1} END {m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f", m}'; }

# row NAME -- OURS... -- PEER...
row() {
  local name="$1"; shift
  [ "$1" = "--" ] && shift
  local ours=("${PIN[@]}") peer=("${PIN[@]}")
  while [ "$1" != "--" ]; do ours+=("$1"); shift; done
  shift
  peer+=("$@")
  local load0 r a b as=() bs=() ratios=()
  load0=$(cut -d' ' -f1-3 /proc/loadavg)
  "${ours[@]}" > /dev/null; "${peer[@]}" > /dev/null  # warm the cache and the binaries
  for r in $(seq 1 "$ROUNDS"); do
    a=$(seconds "${ours[@]}")
    b=$(seconds "${peer[@]}")
    as+=("$a"); bs+=("$b")
    ratios+=("$(div "$a" "$b")")
  done
  local ma mb mr
  ma=$(printf '%s\n' "${as[@]}" | median)
  mb=$(printf '%s\n' "${bs[@]}" | median)
  mr=$(printf '%s\n' "${ratios[@]}" | median)
  printf '%-22s ours %7.3f s  peer %7.3f s  ratio of medians %.2fx  median ratio %.2fx  (ours %s | peer %s)  load %s -> %s\n' \
    "$name" "$ma" "$mb" "$(div "$ma" "$mb")" "$mr" \
    "$(printf '%.2f ' "${as[@]}")" "$(printf '%.2f ' "${bs[@]}")" "$load0" "$(cut -d' ' -f1-3 /proc/loadavg)"
}

make_data
cat "$DATA"/files/* "$DATA"/*.bin "$DATA"/*.txt > /dev/null
echo "rounds: $ROUNDS  cores: $("${PIN[@]}" nproc)  tallybench: $TB"

for name in "${ROWS[@]}"; do
  case "$name" in
    checksums)
      # The digests they share must agree.
      "$TB" checksums "$DATA/files" --algos md5,sha512 | awk -F'\t' '{n = split($1, p, "/"); print tolower($2), p[n]}' > "$DATA/ours.md5"
      (cd "$DATA/files" && rhash --md5 --printf '%m %f\n' ./*) | sort -k2 > "$DATA/peer.md5"
      sort -k2 "$DATA/ours.md5" | cmp -s - "$DATA/peer.md5" || { echo "checksums: MD5 differs from rhash" >&2; exit 1; }
      row "checksums 8 columns" -- "$TB" checksums "$DATA/files" --algos md5,crc32,crc32b,sha1,sha224,sha256,sha384,sha512 \
        -- rhash --md5 --crc32 --sha1 --sha224 --sha256 --sha384 --sha512 "$DATA"/files/*
      ;;
    sha512)
      row "SHA-512 of 1 GiB" -- "$TB" hash 7005 "$DATA/big.bin" -- openssl dgst -sha512 "$DATA/big.bin" ;;
    sha384)
      row "SHA-384 of 1 GiB" -- "$TB" hash 7004 "$DATA/big.bin" -- openssl dgst -sha384 "$DATA/big.bin" ;;
    text)
      row "text stats, ASCII" -- "$TB" textinfo "$DATA/ascii.txt" -- env LC_ALL=C wc -l "$DATA/ascii.txt"
      row "text stats, accented" -- "$TB" textinfo "$DATA/accented.txt" -- env LC_ALL=C wc -l "$DATA/accented.txt"
      ;;
    *) echo "unknown row: $name" >&2; exit 2 ;;
  esac
done
