#!/usr/bin/env bash
# Installs what is missing, builds and runs every test headless.
# SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/packages.sh"
# shellcheck disable=SC2086
lumivera_install $LUMIVERA_RUN_PACKAGES $LUMIVERA_BUILD_PACKAGES $LUMIVERA_TEST_PACKAGES

extra=()
builddir="$top/build"
if [ "${SANITIZE:-0}" = "1" ]; then
  # A build folder of its own, so the usual build is not rebuilt each time.
  builddir="$top/build-sanitize"
  extra+=(-DLUMIVERA_SANITIZE=ON)
fi
lumivera_build "$top" "$builddir" "${extra[@]}"

# Never the user's settings, data or runtime folders.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/config" "$scratch/data" "$scratch/runtime" "$scratch/tmp"
chmod 700 "$scratch/runtime"
export QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 LC_ALL=C.UTF-8
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/runtime"
export TMPDIR="$scratch/tmp"
export LSAN_OPTIONS="suppressions=$top/tests/lsan.supp"
ctest --test-dir "$builddir" --output-on-failure -j "${JOBS:-$(nproc)}"
