#!/usr/bin/env bash
# Builds all eight editions with their subjects and makes the Debian package
# build/lumivera_<version>_<arch>.deb (install it with: sudo apt install ./build/lumivera_*.deb).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/packages.sh"
# shellcheck disable=SC2086
lumivera_install $LUMIVERA_RUN_PACKAGES $LUMIVERA_BUILD_PACKAGES
lumivera_build "$top" "$top/build" -DLUMIVERA_EDITIONS="$LUMIVERA_SHIPPED_EDITIONS" "$@"
lumivera_package "$top/build"
