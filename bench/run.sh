#!/usr/bin/env bash
# The speed benchmark: builds the release program, generates two realistic logs once (about 1 GiB each
# unless a size in bytes is given: the plain one, and a varied one of other statistics, with calls at random
# times of day to a few hundred boards, one call in thirty cut off and host sessions) and a 100 MB one, and
# times foncal and `wc -l` on the same file, paired in one hyperfine run with warm-up. The page cache
# matters, so each large log is timed in two states: just written (the file sits in small pages) and evicted
# then read back with `cat` (it sits mostly in large folios). Then the 100 MB log, the large log through a
# pipe (`cat log | foncal -`) and with --threads=1 (the pass on one thread); --auto on both large logs in both
# states, the plain one in two halves with --join, the report, --auto and --threads=1 pinned to two cores,
# and 2 GiB files without a CR (line feeds alone, NULs), the pool against --threads=1. Each prints both
# medians, their ratio and foncal's peak resident memory; last, the time of a small log. The threads: as many
# as pay, which foncal takes itself.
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
tariffs="$out/FCTAXES"
log="$out/bench-$bytes.log"
varied="$out/bench-varied-$bytes.log"
varied_tariffs="$out/FCTAXES.varied"
medium="$out/bench-100000000.log"
for file in "$log:$bytes" "$medium:100000000"; do
  if [ ! -f "${file%%:*}" ] || [ ! -f "$tariffs" ]; then
    echo "generating ${file%%:*} ..."
    build/release/foncal_loggen 1 "${file##*:}" "${file%%:*}" "$tariffs"
  fi
done
if [ ! -f "$varied" ] || [ ! -f "$varied_tariffs" ]; then
  echo "generating $varied ..."
  build/release/foncal_loggen 7 "$bytes" "$varied" "$varied_tariffs" varied
fi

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

peak_mib() {
  /usr/bin/time -v "$@" 2>&1 > /dev/null | awk -F: '/Maximum resident/ { gsub(/ /, "", $2); printf "%.1f", $2 / 1024 }'
}

cpu() {
  [ "$1" = - ] || awk -v u="$1" -v s="$2" 'BEGIN { printf " (mean user %.3f s, system %.3f s)", u, s }'
}

# One paired run of `wc -l` and foncal, as the two commands given, and its lines of the report.
pair() {
  local title=$1 wc_command=$2 foncal_command=$3 peak=$4
  local wc_median wc_user wc_system foncal_median foncal_user foncal_system
  read -r wc_median wc_user wc_system foncal_median foncal_user foncal_system \
    < <(medians "$wc_command" "$foncal_command" | paste -sd ' ')
  awk -v t="$title" -v w="$wc_median" -v f="$foncal_median" -v m="$peak" \
    -v wcpu="$(cpu "$wc_user" "$wc_system")" -v fcpu="$(cpu "$foncal_user" "$foncal_system")" 'BEGIN {
    printf "%s\n", t
    printf "  wc -l median:       %.3f s%s\n", w, wcpu
    printf "  foncal median:      %.3f s%s\n", f, fcpu
    printf "  ratio foncal/wc:    %.2f\n", f / w
    printf "  foncal peak memory: %s MiB (target 32 MiB at most)\n", m
  }'
}

# Drops the file from the page cache (posix_fadvise DONTNEED), then reads it back with cat.
evict_and_read_back() {
  python3 -c 'import os, sys
fd = os.open(sys.argv[1], os.O_RDONLY)
os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
os.close(fd)' "$1"
  cat "$1" > /dev/null
}

echo "log:    $log ($(stat -c %s "$log") bytes, $(wc -l < "$log") lines)"
echo "medium: $medium ($(stat -c %s "$medium") bytes)"

# Each large log just written (a fresh copy, read by nothing yet but the page cache that the copy filled),
# then evicted and read back, with the options given ("" for the report) and a word for them in the titles.
large_logs() {
  local options=$1 label=$2 large file rates kind fresh
  for large in "$log:$tariffs:plain" "$varied:$varied_tariffs:varied"; do
    file=${large%%:*}
    rates=${large#*:}
    rates=${rates%%:*}
    kind=${large##*:}
    fresh="$out/fresh.log"
    cp "$file" "$fresh"
    # shellcheck disable=SC2086 # the options are words
    pair "$kind large log$label, just written (small pages; target 0.5)" "wc -l $fresh" \
      "$program $options $fresh /P$rates" "$(peak_mib "$program" $options "$fresh" "/P$rates")"
    rm -f "$fresh"
    evict_and_read_back "$file"
    # shellcheck disable=SC2086
    pair "$kind large log$label, evicted and read back (large folios; target 0.5)" "wc -l $file" \
      "$program $options $file /P$rates" "$(peak_mib "$program" $options "$file" "/P$rates")"
  done
}
large_logs "" ""

cat "$medium" > /dev/null
pair "100 MB log (target 0.7)" "wc -l $medium" "$program $medium /P$tariffs" \
  "$(peak_mib "$program" "$medium" "/P$tariffs")"

pair "large log through a pipe (the pass on one thread)" "sh -c 'cat $log | wc -l'" \
  "sh -c 'cat $log | $program - /P$tariffs'" "$(peak_mib sh -c "cat $log | $program - /P$tariffs")"

pair "large log with --threads=1 (the pass on one thread)" "wc -l $log" "$program --threads=1 $log /P$tariffs" \
  "$(peak_mib "$program" --threads=1 "$log" "/P$tariffs")"

# --auto (the pictures read off the lines) on both large logs, in both states of the page cache.
large_logs --auto " with --auto"

# The plain large log in two halves, cut at a line end, joined (--join).
first_half="$out/half-1.log"
second_half="$out/half-2.log"
if [ ! -f "$first_half" ] || [ ! -f "$second_half" ] || [ "$first_half" -ot "$log" ]; then
  split -n l/2 -d -a 1 "$log" "$out/half-"
  mv "$out/half-0" "$first_half"
  mv "$out/half-1" "$second_half"
fi
pair "plain large log in two halves with --join (target 0.5)" "wc -l $first_half $second_half" \
  "$program --join $first_half $second_half /P$tariffs" \
  "$(peak_mib "$program" --join "$first_half" "$second_half" "/P$tariffs")"

# Pinned to two cores, as on a laptop of two: the report, --auto and the pass on one thread.
two="taskset -c 0,1"
pair "plain large log pinned to two cores (target 1.0)" "$two wc -l $log" "$two $program $log /P$tariffs" \
  "$(peak_mib $two "$program" "$log" "/P$tariffs")"
pair "plain large log with --auto pinned to two cores (target 1.3)" "$two wc -l $log" \
  "$two $program --auto $log /P$tariffs" "$(peak_mib $two "$program" --auto "$log" "/P$tariffs")"
pair "plain large log with --threads=1 pinned to two cores (target 1.4)" "$two wc -l $log" \
  "$two $program --threads=1 $log /P$tariffs" "$(peak_mib $two "$program" --threads=1 "$log" "/P$tariffs")"

# Files of 2 GiB without a CR, which are no log: the plain log's lines with line feeds alone (read with LF
# line ends), and NULs. The pool against the pass on one thread (target: no slower).
line_feeds="$out/bench-lf-2g.log"
nuls="$out/bench-nul-2g.bin"
if [ ! -f "$line_feeds" ] || [ "$line_feeds" -ot "$log" ]; then
  tr -d '\r' < "$log" > "$out/lf-half.log"
  cat "$out/lf-half.log" "$out/lf-half.log" > "$line_feeds"
  rm -f "$out/lf-half.log"
fi
[ -f "$nuls" ] || head -c 2147483648 /dev/zero > "$nuls"
for file in "$line_feeds:line feeds alone" "$nuls:NULs"; do
  path=${file%%:*}
  read -r one_median _ _ pool_median _ _ < <(medians "$program --threads=1 $path /P$tariffs" \
    "$program $path /P$tariffs" | paste -sd ' ')
  awk -v t="${file#*:}" -v o="$one_median" -v p="$pool_median" -v m="$(peak_mib "$program" "$path" "/P$tariffs")" 'BEGIN {
    printf "2 GiB of %s (target: the pool no slower than --threads=1)\n", t
    printf "  --threads=1 median: %.3f s\n", o
    printf "  pool median:        %.3f s\n", p
    printf "  ratio pool/one:     %.2f\n", p / o
    printf "  foncal peak memory: %s MiB\n", m
  }'
done

# The rate plans: the same large log with a plan for every call that has a number (a NUMBER line for each
# first digit), paired against the run without them, in the pool.
read -r plain_median _ _ rated_median _ _ < <(medians "$program $log /P$tariffs" \
  "$program $log /P$tariffs --rates=examples/rates/DE-LOCAL.RAT" | paste -sd ' ')
awk -v p="$plain_median" -v r="$rated_median" 'BEGIN {
  printf "plain large log with --rates=examples/rates/DE-LOCAL.RAT (target 1.10 times the run without)\n"
  printf "  without --rates median: %.3f s\n", p
  printf "  with --rates median:    %.3f s\n", r
  printf "  ratio:                  %.2f\n", r / p
}'

small_median=$(cd examples && medians "../$program /C0.12,3" | cut -d ' ' -f 1)
awk -v s="$small_median" 'BEGIN { printf "small log median:     %.1f ms (examples/QMODEM.LOG)\n", s * 1000 }'
