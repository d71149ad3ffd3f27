#!/usr/bin/env bash
# The speed benchmark: builds the release program, generates a realistic log once (about 1 GiB unless a size
# in bytes is given), warms the page cache, and times foncal and `wc -l` on the same file, paired in one
# hyperfine run with warm-up. Prints both medians, their ratio, foncal's peak resident memory, and the time of
# a small log.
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

# For each command given, one line: the median of its wall times over `runs` runs, in seconds, and the means
# of its user and system times ("-" without hyperfine). With hyperfine the commands run paired in one
# invocation, after warm-up runs, so they meet the same machine.
medians() {
  if command -v hyperfine > /dev/null; then
    hyperfine -N --style none --warmup 2 --runs "$runs" --export-json "$out/time.json" "$@" > /dev/null
    python3 -c '
import json, statistics, sys
for result in json.load(open(sys.argv[1]))["results"]:
    print(statistics.median(result["times"]), result["user"], result["system"])' "$out/time.json"
  else
    for command in "$@"; do
      for _ in $(seq "$runs"); do
        /usr/bin/time -f %e sh -c "$command > /dev/null" 2>&1 | tail -n 1
      done | sort -n | awk '{ t[NR] = $1 } END { print (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2), "-", "-" }'
    done
  fi
}

read -r wc_median wc_user wc_system foncal_median foncal_user foncal_system \
  < <(medians "wc -l $log" "$program $log /P$tariffs" | paste -sd ' ')
peak_kib=$(/usr/bin/time -v "$program" "$log" "/P$tariffs" 2>&1 > /dev/null | awk -F: '/Maximum resident/ { gsub(/ /, "", $2); print $2 }')
small_median=$(cd examples && medians "../$program /C0.12,3" | cut -d ' ' -f 1)

echo "log:                $log ($(stat -c %s "$log") bytes, $(wc -l < "$log") lines)"
# The user and system times show where the time goes: the system time is the kernel copying the file,
# the same for both; the user time is foncal's own work.
cpu() {
  [ "$1" = - ] || awk -v u="$1" -v s="$2" 'BEGIN { printf " (mean user %.3f s, system %.3f s)", u, s }'
}
awk -v w="$wc_median" -v f="$foncal_median" -v m="$peak_kib" -v s="$small_median" \
  -v wcpu="$(cpu "$wc_user" "$wc_system")" -v fcpu="$(cpu "$foncal_user" "$foncal_system")" 'BEGIN {
  printf "wc -l median:       %.3f s%s\n", w, wcpu
  printf "foncal median:      %.3f s%s\n", f, fcpu
  printf "ratio foncal/wc:    %.2f (target 2.0 at most)\n", f / w
  printf "foncal peak memory: %.1f MiB (target 16 MiB at most)\n", m / 1024
  printf "small log median:   %.1f ms (examples/QMODEM.LOG)\n", s * 1000
}'
