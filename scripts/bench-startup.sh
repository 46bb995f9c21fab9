#!/usr/bin/env bash
# Times the starts a user waits for against a minimal Qt program, on a
# virtual X server of its own (Xvfb, no window manager) and, when PulseAudio
# is installed, with a sound server of its own whose only device is a null
# sink: bench-startup.sh [RUNS] [STAGED_PROGRAM_FOLDER...]
# (the centre to its login window, an activity to its window, and an
# activity click in the centre to the activity's window; any built
# edition's folder, build/stage/<code>, may be given).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
if ! command -v Xvfb >/dev/null; then
  echo "Xvfb is needed: apt-get install xvfb" >&2
  exit 1
fi
cmake --build "$top/build" --target bench_startup >/dev/null
scratch="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
# Xvfb picks a free display itself and writes its number once it accepts
# connections; -noreset keeps the server as it is when its last client
# leaves (between two runs of the bench, otherwise, a program could meet a
# server in the middle of its reset).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$scratch/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -s "$scratch/display" ] && break
  sleep 0.05
done
[ -s "$scratch/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$scratch/display")"
if command -v pulseaudio >/dev/null; then
  mkdir -m 700 "$scratch/pulse"
  XDG_RUNTIME_DIR="$scratch/pulse" HOME="$scratch/pulse" pulseaudio --daemonize=no --exit-idle-time=-1 \
    --disallow-exit -n --load=module-null-sink --load="module-native-protocol-unix socket=$scratch/pulse/native" \
    >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    [ -S "$scratch/pulse/native" ] && break
    sleep 0.05
  done
  if [ -S "$scratch/pulse/native" ]; then
    export PULSE_SERVER="unix:$scratch/pulse/native"
  else
    echo "PulseAudio did not start: measuring without a sound device" >&2
  fi
else
  echo "No PulseAudio (apt-get install pulseaudio): measuring without a sound device" >&2
fi
"$top/build/tests/bench/bench_startup" "$@"
