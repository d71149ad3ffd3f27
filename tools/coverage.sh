#!/usr/bin/env bash
# The line coverage of each file of src/ by every test, the replay of the fuzz corpora among them: builds
# the tests with clang's source coverage (the coverage preset), runs them, each process writing its own
# profile, merges the profiles and prints llvm-cov's table of the files of src/. For a developer to look
# at: no threshold, no gate, and not part of CI.
#
#   tools/coverage.sh
set -euo pipefail
cd "$(dirname "$0")/.."
profiles=build/coverage/profiles
rm -rf "$profiles"
cmake --workflow --preset coverage > build/coverage.log 2>&1 || { tail -20 build/coverage.log; exit 1; }
profdata=$(command -v llvm-profdata || command -v llvm-profdata-14)
cov=$(command -v llvm-cov || command -v llvm-cov-14)
"$profdata" merge -sparse "$profiles"/*.profraw -o build/coverage/all.profdata
objects=(build/coverage/foncal)
for program in build/coverage/tests/foncal_tests build/coverage/tests/foncal_e2e_tests build/coverage/tests/fuzz_replay_*; do
  [ -x "$program" ] && objects+=(-object "$program")
done
"$cov" report -instr-profile=build/coverage/all.profdata "${objects[@]}" \
  -ignore-filename-regex='(_test\.cpp|/tests/|/usr/)' "$PWD/src"
