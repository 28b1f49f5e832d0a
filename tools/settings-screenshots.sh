#!/usr/bin/env bash
# Draws the settings screens (every section, the sound picker, the cell and new-option editors, the
# calendar screen in each access state, an event's detail) offscreen, in Spanish and Madrid time, and
# writes the PNG files into build/screenshots/settings/ (or the folder given). Builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots/settings}
cmake --preset default >/dev/null
cmake --build --preset default --target settings_screenshots >/dev/null
mkdir -p "$out"
LC_ALL=es_ES.UTF-8 TZ=Europe/Madrid QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=${QT_SCALE_FACTOR:-1} \
    XDG_CONFIG_HOME=$(mktemp -d) XDG_DATA_HOME=$(mktemp -d) \
    build/default/tests/settings_screenshots "$out"
