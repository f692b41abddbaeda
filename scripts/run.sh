#!/bin/sh
# Builds Quillmark and starts it.
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMARK_TESTS=OFF
cmake --build build -j "$(nproc)"
if [ -x build/wjq/Lumo/app/quillmark ]; then
  exec build/wjq/Lumo/app/quillmark "$@"
fi
echo "Quillmark's main window is not part of this build yet; the libraries and tests are." >&2
