#!/usr/bin/env bash
# Draws the states of a new user's first hour (the editor with a blank title in both looks, the
# assistant's prompt, a sheet opened from a notification, a search after scrolling, the settings sheet on
# a 1366 x 768 screen, the notification-mode list over the limit) on the platform QT_QPA_PLATFORM names
# (xcb with DISPLAY set for the whole-screen pictures), in Spanish and Madrid time, into
# build/screenshots/ (or the folder given). Builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
cmake --preset dev >/dev/null
cmake --build --preset dev --target usability_screenshots >/dev/null
mkdir -p "$out"
LC_ALL=es_ES.UTF-8 TZ=Europe/Madrid QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} \
    XDG_CONFIG_HOME=$(mktemp -d) XDG_DATA_HOME=$(mktemp -d) \
    build/dev/tests/usability_screenshots "$out"
