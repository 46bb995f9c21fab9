#!/usr/bin/env bash
# Installs what is missing, builds all eight editions with their subjects and
# runs every test headless (each edition has its own tests); then installs the build into a scratch prefix,
# checks it as a desktop program and makes the Debian package.
# SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer (and
# skips the installation and package checks).
# Then the fuzz targets of the readers of outside files are built with clang
# (build-fuzz/) and each is run for FUZZ_SECONDS (8 s each by default; 0
# skips them); a crash, leak or hang fails the run.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
. "$top/scripts/packages.sh"
# shellcheck disable=SC2086
lumivera_install $LUMIVERA_RUN_PACKAGES $LUMIVERA_BUILD_PACKAGES $LUMIVERA_TEST_PACKAGES

extra=(-DLUMIVERA_EDITIONS="$LUMIVERA_SHIPPED_EDITIONS")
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

if [ "${FUZZ_SECONDS:-8}" != "0" ]; then
  CC=clang CXX=clang++ lumivera_build "$top" "$top/build-fuzz" -DLUMIVERA_FUZZ=ON \
    -DLUMIVERA_EDITIONS="$LUMIVERA_SHIPPED_EDITIONS"
  "$top/scripts/fuzz.sh" "$top/build-fuzz" "${FUZZ_SECONDS:-8}"
fi

if [ "${SANITIZE:-0}" != "1" ]; then
  "$top/scripts/check-install.sh" "$builddir"
  deb="$(lumivera_package "$builddir")"
  # Library dependencies come from the binaries; every edition is inside.
  depends="$(dpkg-deb -f "$deb" Depends)"
  # Qt Network and Qt Multimedia come from the modules the centre loads.
  for library in libqt6widgets6 libsqlcipher0 libsodium23 libqt6network6 libqt6multimedia6; do
    case "$depends" in
      *"$library"*) ;;
      *) echo "$deb does not depend on $library: $depends" >&2; exit 1 ;;
    esac
  done
  contents="$(dpkg-deb -c "$deb")"
  for code in ${LUMIVERA_SHIPPED_EDITIONS//;/ }; do
    for path in "./usr/bin/lumivera-$code" "./usr/lib/lumivera/$code/lumivera" "./usr/lib/lumivera/$code/lumivera-sound.so" \
                "./usr/lib/lumivera/$code/lumivera-network.so" "./usr/share/applications/org.example.lumivera.$code.desktop"; do
      grep -qF " $path" <<<"$contents" || { echo "$deb lacks $path" >&2; exit 1; }
    done
    subjects="$(grep -c "^.* \./usr/lib/lumivera/$code/[^/]*/[^/]*\.${code:3}\$" <<<"$contents" || true)"
    [ "$subjects" -ge 10 ] || { echo "$deb holds $subjects subjects of $code, fewer than ten" >&2; exit 1; }
  done
  echo "Package: $deb"
fi
