#!/usr/bin/env bash
# Draws the editing screens (editor, quick-adjust grid, action sheet, slide, repeat editor in each
# frequency, note page, checklist views) offscreen, in Spanish and Madrid time, and writes the PNG files
# into build/screenshots/editing/ (or the folder given). Builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots/editing}
cmake --preset default >/dev/null
cmake --build --preset default --target editing_screenshots >/dev/null
mkdir -p "$out"
LC_ALL=es_ES.UTF-8 TZ=Europe/Madrid QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=${QT_SCALE_FACTOR:-1} \
    XDG_CONFIG_HOME=$(mktemp -d) XDG_DATA_HOME=$(mktemp -d) \
    build/default/tests/editing_screenshots "$out"
