#!/usr/bin/env bash
# Installs what is missing, builds, stages the program folder in build/stage
# and starts the centre from there.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/packages.sh"
# shellcheck disable=SC2086
lumivera_install $LUMIVERA_RUN_PACKAGES $LUMIVERA_BUILD_PACKAGES
lumivera_build "$top" "$top/build" "$@"
exec "$top/build/stage/lumivera"
