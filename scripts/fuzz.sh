#!/bin/sh
# Builds the fuzz targets with clang in a tree of their own (build-fuzz) and runs each on its
# seeds for a bounded time, so a change that breaks a reader of outside bytes is caught before it
# lands. Called by scripts/test.sh; needs the packages of scripts/install-deps.sh.
#   FUZZ_SECONDS  time per target (default 20)
set -e
cd "$(dirname "$0")/.."
ROOT=$(pwd)
JOBS=${JOBS:-$(nproc)}
SECONDS_EACH=${FUZZ_SECONDS:-20}
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$ROOT/tests/lsan.supp

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLMARK_FUZZ=ON -DQUILLMARK_TESTS=OFF -DQUILLMARK_BENCH=OFF
cmake --build build-fuzz -j "$JOBS"

CORPUS=build-fuzz/corpus
FINDINGS=build-fuzz/findings
rm -rf "$CORPUS" "$FINDINGS"
mkdir -p "$FINDINGS"
build-fuzz/fuzz/fuzz_seeds "$CORPUS"

status=0
for target in build-fuzz/fuzz/fuzz_*; do
  [ -f "$target" ] && [ -x "$target" ] || continue # the targets, not their build folders
  name=${target#build-fuzz/fuzz/fuzz_}
  [ "$name" = seeds ] && continue
  mkdir -p "$CORPUS/$name"
  # Pictures are believed up to the bitmap object's limit, which a decoder may fill.
  case $name in
    bitmap_stream|hot_file) limits="-malloc_limit_mb=2048 -timeout=60" ;;
    *) limits="-malloc_limit_mb=512 -timeout=10" ;;
  esac
  echo "== fuzz $name (${SECONDS_EACH} s)"
  # A fixed seed, so a run on the same machine retraces the same inputs: a finding points at the
  # change under test, and a long run by hand (FUZZ_SEED) explores afresh.
  if ! "$target" "$CORPUS/$name" -seed="${FUZZ_SEED:-1}" -max_total_time="$SECONDS_EACH" -rss_limit_mb=3072 $limits \
       -artifact_prefix="$FINDINGS/$name-" -print_final_stats=1 >"$FINDINGS/$name.log" 2>&1; then
    echo "fuzz $name found a fault; the input is in $FINDINGS:"
    tail -n 60 "$FINDINGS/$name.log"
    status=1
  else
    grep -E "^stat::number_of_executed_units|^Done" "$FINDINGS/$name.log" || true
  fi
done
exit $status
