#!/usr/bin/env bash
# One mutant at a time: changes one line of one source file in a scratch copy of the tree, builds the
# tests there and runs them, and says whether a test caught the change.
#
#   tools/mutate.sh FILE LINE SED-EXPRESSION [CTEST-ARGUMENTS...]
#   tools/mutate.sh src/report/sorting.cpp 34 's/>/>=/'
#   tools/mutate.sh src/text/numbers.cpp 19 's/&&/||/' -R Numbers
#
# The expression is applied to that line alone and must change it. The scratch copy (MUTATE_DIR, by
# default /tmp/foncal-mutants) is kept between runs, so that each mutant rebuilds only what it touches; the
# work tree itself is never written. Prints "killed" (a test failed or the build refused the mutant, which
# the output then says), or "SURVIVED" and exits 1. Not part of CI: a tool for finding the behaviours that
# no test holds.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 3 ]; then
  sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'
  exit 2
fi
file=$1 line=$2 expression=$3
shift 3

scratch=${MUTATE_DIR:-/tmp/foncal-mutants}
mkdir -p "$scratch/tree"
# The tree as the work tree has it, file by file, so that unchanged files keep their times.
git ls-files -co --exclude-standard | while IFS= read -r path; do
  if ! cmp -s "$path" "$scratch/tree/$path" 2>/dev/null; then
    mkdir -p "$scratch/tree/$(dirname "$path")"
    cp -p "$path" "$scratch/tree/$path"
  fi
done

target="$scratch/tree/$file"
original=$(sed -n "${line}p" "$target")
sed -i "${line}${expression}" "$target"
mutated=$(sed -n "${line}p" "$target")
restore() { cp -p "$file" "$target"; touch "$target"; }
trap restore EXIT
if [ "$original" = "$mutated" ]; then
  echo "the expression does not change $file:$line: $original"
  exit 2
fi
echo "$file:$line"
echo "  - $original"
echo "  + $mutated"

build="$scratch/build"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$scratch/tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
if ! cmake --build "$build" >"$scratch/build.log" 2>&1; then
  echo "killed: it does not build ($scratch/build.log)"
  exit 0
fi
if (cd "$build" && timeout 600 ctest --timeout 60 -j "$(nproc)" "$@" >"$scratch/ctest.log" 2>&1); then
  echo "SURVIVED: every test passes"
  exit 1
fi
echo "killed:"
grep -E '\(Failed\)|\(Timeout\)|\(SEGFAULT\)|\(Subprocess aborted\)|\*\*\*Exception' "$scratch/ctest.log" | sed 's/^/  /' |
  head -20
