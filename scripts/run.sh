#!/bin/sh
# Builds Quillmark and starts it on the user's display (QT_QPA_PLATFORM=offscreen runs it
# without one). It runs until its window is closed or it is sent SIGTERM; either way the
# settings are saved.
set -e
cd "$(dirname "$0")/.."
if [ -z "$QT_QPA_PLATFORM" ] && [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
  echo "No display to show Quillmark on: set DISPLAY, or run it headless with QT_QPA_PLATFORM=offscreen sh scripts/run.sh" >&2
  exit 1
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMARK_TESTS=OFF
cmake --build build -j "$(nproc)"
# The sample printer plug-in of the build tree, after any folders the caller names.
QUILLMARK_PLUGIN_PATH="${QUILLMARK_PLUGIN_PATH:+$QUILLMARK_PLUGIN_PATH:}$(pwd)/build/lib/quillmark/plugins"
export QUILLMARK_PLUGIN_PATH
exec build/wjq/Lumo/app/quillmark "$@"
