#!/usr/bin/env bash
# Draws every completion animation offscreen at the start, middle and end of its show, in light and dark
# appearance, and writes the PNG files into build/celebrations/ (or the folder given). Builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/celebrations}
cmake --preset default >/dev/null
cmake --build --preset default --target celebration_captures >/dev/null
mkdir -p "$out"
QT_QPA_PLATFORM=offscreen build/default/tests/celebration_captures "$out"
