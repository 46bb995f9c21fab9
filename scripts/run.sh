#!/usr/bin/env bash
# Installs what is missing, builds, stages the program folder of the default
# edition in build/stage/<code>/ and starts the centre from there. CMake
# arguments pass through, e.g. ./scripts/run.sh -DPROGRAM_CODE=kzreng.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/packages.sh"
# shellcheck disable=SC2086
lumivera_install $LUMIVERA_RUN_PACKAGES $LUMIVERA_BUILD_PACKAGES
lumivera_build "$top" "$top/build" "$@"
code="$(sed -n 's/^PROGRAM_CODE:STRING=//p' "$top/build/CMakeCache.txt")"
exec "$top/build/stage/$code/lumivera"
