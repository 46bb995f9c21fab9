#!/usr/bin/env bash
# Renders every window of the centre and the windows of the activities that
# make the student write headless into build/screenshots/*.png, or of another
# built edition: scripts/screenshots.sh kzreng.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
code="${1:-$(sed -n 's/^PROGRAM_CODE:STRING=//p' "$top/build/CMakeCache.txt")}"
cmake --build "$top/build" --target lumivera-screenshots lumivera-activity-screenshots "lumivera-$code" >/dev/null
output="$top/build/screenshots"
[ -n "${1:-}" ] && output="$output/$code"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" QT_QPA_PLATFORM=offscreen \
  QT_SCALE_FACTOR="${SCALE:-1}"
"$top/build/ui/lumivera-screenshots" "$output" "$top/build/stage/$code" "$code"
"$top/build/activities/lumivera-activity-screenshots" "$output" "$top/build/stage/$code" "$code"
