#!/usr/bin/env bash
# Installs what is missing, builds the centre of the default edition and its
# program folder in build/stage/<code>/ (nothing else) and starts it from
# there. CMake arguments pass through, e.g. ./scripts/run.sh -DPROGRAM_CODE=kzreng.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/packages.sh"
# shellcheck disable=SC2086
lumivera_install $LUMIVERA_RUN_PACKAGES $LUMIVERA_BUILD_PACKAGES
lumivera_configure "$top" "$top/build" "$@"
code="$(sed -n 's/^PROGRAM_CODE:STRING=//p' "$top/build/CMakeCache.txt")"
# Only what is started: the centre with its program folder (modules,
# activities, templates, subjects); no test or bench.
cmake --build "$top/build" --parallel "${JOBS:-$(nproc)}" --target "lumivera-$code"
exec "$top/build/stage/$code/lumivera"
