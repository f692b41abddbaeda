#!/bin/sh
# Builds Quillmark twice (plain, and with AddressSanitizer + UndefinedBehaviorSanitizer) and runs
# every test suite in both trees, then runs every fuzz target on its seeds for a bounded time
# (scripts/fuzz.sh). Needs the packages of scripts/install-deps.sh.
set -e
cd "$(dirname "$0")/.."
ROOT=$(pwd)
JOBS=$(nproc)
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$ROOT/tests/lsan.supp

# A private print spooler for the print tests, when there are any.
if [ -x "$ROOT/scripts/cupsd-test.sh" ]; then
  . "$ROOT/scripts/cupsd-test.sh"
  trap quillmark_stop_cupsd EXIT
  quillmark_start_cupsd
fi

status=0
for tree in build build-asan; do
  if [ "$tree" = build-asan ]; then SAN=ON; else SAN=OFF; fi
  cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMARK_SANITIZE=$SAN
  cmake --build "$tree" -j "$JOBS"
  echo "== tests in $tree"
  ctest --test-dir "$tree" --output-on-failure -j "$JOBS" --timeout 300 || status=1
done

# The fuzz targets on their seeds, about 20 s each, in a clang tree of their own.
echo "== fuzzing"
sh scripts/fuzz.sh || status=1
exit $status
