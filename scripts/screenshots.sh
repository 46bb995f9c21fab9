#!/usr/bin/env bash
# Renders every window of the centre headless into build/screenshots/*.png.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cmake --build "$top/build" --target lumivera-screenshots lumivera >/dev/null
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" QT_QPA_PLATFORM=offscreen \
  QT_SCALE_FACTOR="${SCALE:-1}" "$top/build/ui/lumivera-screenshots" "$top/build/screenshots" "$top/build/stage"
