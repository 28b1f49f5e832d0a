#!/usr/bin/env bash
# Draws the reminder list in its states (empty, full list, search, undo banner, the banners, swiped rows,
# the window on the screen, maximised, dark, the keyboard's focus, the file dialog) offscreen, or on the
# platform QT_QPA_PLATFORM names (xcb with DISPLAY set, to see the window manager's frames), in Spanish
# and Madrid time, and writes the PNG files into build/screenshots/ (or the folder given). Builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
cmake --preset default >/dev/null
cmake --build --preset default --target list_screenshots >/dev/null
mkdir -p "$out"
LC_ALL=es_ES.UTF-8 TZ=Europe/Madrid QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} QT_SCALE_FACTOR=${QT_SCALE_FACTOR:-1} \
    XDG_CONFIG_HOME=$(mktemp -d) XDG_DATA_HOME=$(mktemp -d) \
    build/default/tests/list_screenshots "$out"
