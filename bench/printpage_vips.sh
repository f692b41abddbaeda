#!/bin/sh
# Runs the print-path benchmark of one bitmap page, which times libvips on the same steps and
# file beside it when vips is installed (it is never installed from here).
#   bench/printpage_vips.sh [build directory] [picture.jpg]
set -e
build=${1:-build}
shift || true
if ! command -v vips >/dev/null 2>&1; then
    echo "vips is not installed: only this program's times are shown" >&2
fi
exec "$build/bench/bench_printpage" "$@"
