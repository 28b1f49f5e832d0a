#!/usr/bin/env bash
# Draws dictation (the note page recording, transcribing, correcting, with an error), the assistant
# settings and a model picker, and the capture screens' controls offscreen, in Spanish and Madrid time,
# and writes the PNG files into build/screenshots/dictation/ (or the folder given). Builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots/dictation}
cmake --preset default >/dev/null
cmake --build --preset default --target dictation_screenshots >/dev/null
mkdir -p "$out"
LC_ALL=es_ES.UTF-8 TZ=Europe/Madrid QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=${QT_SCALE_FACTOR:-1} \
    XDG_CONFIG_HOME=$(mktemp -d) XDG_DATA_HOME=$(mktemp -d) XDG_CACHE_HOME=$(mktemp -d) \
    build/default/tests/dictation_screenshots "$out"
