#!/usr/bin/env bash
# Times the start-up to the login window against a minimal Qt program on a
# virtual X server of its own (Xvfb, no window manager): bench-startup.sh [RUNS]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is needed: apt-get install xvfb" >&2
  exit 1
fi
cmake --build "$top/build" --target bench_startup >/dev/null
# The first free display from :90 on.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done
DISPLAY=":$display" "$top/build/tests/bench/bench_startup" "$@"
