#!/usr/bin/env bash
# The speed benchmark: builds the release program, generates a realistic log once (about 1 GiB unless a size
# in bytes is given), warms the page cache, and times foncal against `wc -l` on the same file in the same run.
# Prints both medians, their ratio, foncal's peak resident memory, and the time of a small log.
#
#   bash bench/run.sh [BYTES]
set -euo pipefail
cd "$(dirname "$0")/.."

bytes=${1:-1073741824}
runs=${RUNS:-10}
out="$PWD/build/bench"
mkdir -p "$out"

cmake --workflow --preset release >/dev/null
cmake --build build/release --target foncal_loggen >/dev/null
program=build/release/foncal
log="$out/bench-$bytes.log"
tariffs="$out/FCTAXES"
if [ ! -f "$log" ] || [ ! -f "$tariffs" ]; then
  echo "generating $log ..."
  build/release/foncal_loggen 1 "$bytes" "$log" "$tariffs"
fi
cat "$log" > /dev/null

# The median of the wall times of `runs` runs of a command, in seconds.
median() {
  if command -v hyperfine > /dev/null; then
    hyperfine -N --style none --warmup 2 --runs "$runs" --export-csv "$out/time.csv" "$1" > /dev/null
    awk -F, 'NR == 2 { print $4 }' "$out/time.csv"
  else
    for _ in $(seq "$runs"); do
      /usr/bin/time -f %e sh -c "$1 > /dev/null" 2>&1 | tail -n 1
    done | sort -n | awk '{ t[NR] = $1 } END { print (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2) }'
  fi
}

wc_median=$(median "wc -l $log")
foncal_median=$(median "$program $log /P$tariffs")
peak_kib=$(/usr/bin/time -v "$program" "$log" "/P$tariffs" 2>&1 > /dev/null | awk -F: '/Maximum resident/ { gsub(/ /, "", $2); print $2 }')
small_median=$(cd examples && median "../$program /C0.12,3")

echo "log:                $log ($(stat -c %s "$log") bytes, $(wc -l < "$log") lines)"
awk -v w="$wc_median" -v f="$foncal_median" -v m="$peak_kib" -v s="$small_median" 'BEGIN {
  printf "wc -l median:       %.3f s\n", w
  printf "foncal median:      %.3f s\n", f
  printf "ratio foncal/wc:    %.2f (target 2.0 at most)\n", f / w
  printf "foncal peak memory: %.1f MiB (target 16 MiB at most)\n", m / 1024
  printf "small log median:   %.1f ms (examples/QMODEM.LOG)\n", s * 1000
}'
