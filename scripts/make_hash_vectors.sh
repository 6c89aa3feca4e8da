#!/usr/bin/env bash
# Regenerates tests/fileinfo/fixtures/hash/vectors.tsv, the known-answer
# table of the checksum classes, from outside tools:
#   rhash   MD4, RIPEMD-160, GOST R 34.11-94 (test parameters), Whirlpool, CRC-32
#   openssl MD5, SHA-1, SHA-2, SHA-3
#   php     MD2, RIPEMD-128, RIPEMD-256, RIPEMD-320 (Debian php-cli, hash())
#   python3 Adler-32 (zlib.adler32) and the input files
# These tools are needed only to regenerate the table, never by the tests.
# Not in the table: id 2001 (no tool here computes CRC-32/BZIP2; its
# catalogue check value is tested instead) and id 6000, the first RIPEMD (no
# tool has it; the tests use its designers' published vectors).
#
# Columns: id, input rule, expected digest (upper-case hex), tool.
# Input rules: "text:T" the ASCII text T; "seq:N" N bytes where byte i is
# i mod 251; "fill:HH:N" N bytes of value 0xHH.
#   scripts/make_hash_vectors.sh [output.tsv]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/tests/fileinfo/fixtures/hash/vectors.tsv}"
for tool in rhash openssl php python3; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

rules=(
  "text:" "text:a" "text:abc" "text:message digest" "text:abcdefghijklmnopqrstuvwxyz"
  "text:abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"
  "text:ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
  "text:12345678901234567890123456789012345678901234567890123456789012345678901234567890"
  "text:123456789"
  "text:The quick brown fox jumps over the lazy dog"
  "text:This is message, length=32 bytes"
  "text:Suppose the original message has length = 50 bytes"
  "fill:ff:32" "fill:ff:64" "fill:ff:96" "fill:00:32" "fill:00:64"
)
# Block and rate edges of every algorithm (16, 32, 64, 72, 104, 128, 136,
# 144 bytes) and the edges of a 64 KiB read.
for n in 1 15 16 17 31 32 33 47 48 49 55 56 57 63 64 65 71 72 73 103 104 105 111 112 113 \
         127 128 129 135 136 137 143 144 145 200 1000 65535 65536 65537; do
  rules+=("seq:$n")
done
long_rule="fill:61:1000000"  # the million letters a; not for MD2 (slow)

make_input() {  # rule file
  python3 - "$1" "$2" <<'PY'
import sys
rule, path = sys.argv[1], sys.argv[2]
kind, _, rest = rule.partition(":")
if kind == "text":
    data = rest.encode("ascii")
elif kind == "seq":
    data = bytes(i % 251 for i in range(int(rest)))
elif kind == "fill":
    byte, count = rest.split(":")
    data = bytes([int(byte, 16)]) * int(count)
else:
    raise SystemExit("unknown rule " + rule)
open(path, "wb").write(data)
PY
}

upper() { tr 'a-f' 'A-F'; }
row() { printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$(echo "$3" | upper)" "$4"; }
ossl() { openssl dgst "-$1" -r "$2" | cut -d' ' -f1; }

emit() {  # rule with-md2
  local rule="$1" f="$dir/input"
  make_input "$rule" "$f"
  row 1000 "$rule" "$(python3 -c "import sys,zlib; print('%08x' % zlib.adler32(open(sys.argv[1],'rb').read()))" "$f")" python3-zlib
  local rh
  rh="$(rhash --printf='%{whirlpool} %{crc32} %{gost94} %{md4} %{ripemd160}' "$f")"
  read -r wp crc gost md4 rmd160 <<<"$rh"
  row 1001 "$rule" "$wp" rhash
  row 2002 "$rule" "$crc" rhash
  row 2003 "$rule" "${crc:6:2}${crc:4:2}${crc:2:2}${crc:0:2}" rhash-bytes-reversed
  row 3001 "$rule" "$gost" rhash
  local ph
  ph="$(php -r '$d = file_get_contents($argv[1]);
    foreach (["md2", "ripemd128", "ripemd256", "ripemd320"] as $a) echo hash($a, $d), " ";' "$f")"
  read -r md2 rmd128 rmd256 rmd320 <<<"$ph"
  [ "$2" = yes ] && row 5001 "$rule" "$md2" php
  row 5002 "$rule" "$md4" rhash
  row 5003 "$rule" "$(ossl md5 "$f")" openssl
  row 6001 "$rule" "$rmd128" php
  row 6002 "$rule" "$rmd160" rhash
  row 6003 "$rule" "$rmd256" php
  row 6004 "$rule" "$rmd320" php
  row 7001 "$rule" "$(ossl sha1 "$f")" openssl
  row 7002 "$rule" "$(ossl sha224 "$f")" openssl
  row 7003 "$rule" "$(ossl sha256 "$f")" openssl
  row 7004 "$rule" "$(ossl sha384 "$f")" openssl
  row 7005 "$rule" "$(ossl sha512 "$f")" openssl
  row 7006 "$rule" "$(ossl sha3-224 "$f")" openssl
  row 7007 "$rule" "$(ossl sha3-256 "$f")" openssl
  row 7008 "$rule" "$(ossl sha3-384 "$f")" openssl
  row 7009 "$rule" "$(ossl sha3-512 "$f")" openssl
}

# The RFC 1319 appendix A.5 suite must come out of php unchanged.
check_md2() {
  local got
  got="$(php -r 'echo hash("md2", $argv[1]);' "$1")"
  [ "$got" = "$2" ] || { echo "php md2 of '$1' is $got, RFC 1319 says $2" >&2; exit 1; }
}
check_md2 "" 8350e5a3e24c153df2275c9f80692773
check_md2 "a" 32ec01ec4a6dac72c0ab96fb34c0b5d1
check_md2 "abc" da853b0d3f88d99b30283a69e6ded6bb
check_md2 "message digest" ab4f496bfb2a530b219ff33031fe06b0
check_md2 "abcdefghijklmnopqrstuvwxyz" 4e8ddff3650292ab5a4108c3aa47940b
check_md2 "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789" da33def2a42df13975352846c30338cd
check_md2 "12345678901234567890123456789012345678901234567890123456789012345678901234567890" d5976f79d83d3a0dc9806c3c66f3efd8

{
  printf '# id\tinput\texpected\ttool (made by scripts/make_hash_vectors.sh)\n'
  for rule in "${rules[@]}"; do emit "$rule" yes; done
  emit "$long_rule" no
} > "$out.tmp"
mv "$out.tmp" "$out"
echo "wrote $(grep -vc '^#' "$out") rows to $out"
