#!/bin/sh
# Builds Quillmark and starts it.
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMARK_TESTS=OFF
cmake --build build -j "$(nproc)"
# The sample printer plug-in of the build tree, after any folders the caller names.
QUILLMARK_PLUGIN_PATH="${QUILLMARK_PLUGIN_PATH:+$QUILLMARK_PLUGIN_PATH:}$(pwd)/build/lib/quillmark/plugins"
export QUILLMARK_PLUGIN_PATH
if [ -x build/wjq/Lumo/app/quillmark ]; then
  exec build/wjq/Lumo/app/quillmark "$@"
fi
echo "Quillmark's main window is not part of this build yet; the libraries and tests are." >&2
