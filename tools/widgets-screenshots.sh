#!/usr/bin/env bash
# Draws the launcher widgets (the window in its three forms, and each widget alone) offscreen at scales 1
# and 2, and writes the PNG files into build/screenshots/ (or the folder given). Builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
cmake --preset default >/dev/null
cmake --build --preset default --target widgets_screenshots >/dev/null
mkdir -p "$out"
for scale in 1 2; do
    QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$scale XDG_CONFIG_HOME=$(mktemp -d) \
        build/default/tests/widgets_screenshots "$out"
done
