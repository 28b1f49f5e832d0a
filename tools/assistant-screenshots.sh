#!/usr/bin/env bash
# Draws the assistant's capture screens (voice and photo capture in each state, the review with notes
# and warnings, the draft editor in each frequency) offscreen, in Spanish and Madrid time, and writes the PNG files
# into build/screenshots/assistant/ (or the folder given). Builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots/assistant}
cmake --preset default >/dev/null
cmake --build --preset default --target assistant_screenshots >/dev/null
mkdir -p "$out"
LC_ALL=es_ES.UTF-8 TZ=Europe/Madrid QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=${QT_SCALE_FACTOR:-1} \
    XDG_CONFIG_HOME=$(mktemp -d) XDG_DATA_HOME=$(mktemp -d) \
    build/default/tests/assistant_screenshots "$out"
