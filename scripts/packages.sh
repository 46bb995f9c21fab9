# Debian 12 packages, sourced by run.sh and test.sh.
# What running the centre needs.
LUMIVERA_RUN_PACKAGES="libqt6widgets6 libqt6multimedia6 libqt6svg6 libqt6network6 qt6-qpa-plugins qt6-translations-l10n
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good libsqlcipher0 libssl3 libsodium23 fonts-dejavu-core fonts-liberation xdg-utils"
# What building it needs (the shipped subjects are spoken by espeak-ng).
LUMIVERA_BUILD_PACKAGES="build-essential cmake ninja-build pkg-config qt6-base-dev qt6-multimedia-dev qt6-svg-dev
  qt6-tools-dev qt6-l10n-tools libxcb1-dev libfontconfig-dev libsqlcipher-dev libssl-dev libsodium-dev espeak-ng"
# What only the tests and benches need (the store shell checks the documented key
# procedure; the installed editions are validated and started, and the start-up
# bench runs, on a display of their own; titles and the task bar are read back
# from a private X server; a screen reader's way through the centre runs on one
# with its own session and accessibility buses; the fuzz targets are built with clang and its
# libFuzzer).
LUMIVERA_TEST_PACKAGES="sqlcipher util-linux desktop-file-utils appstream xvfb xauth x11-utils xdotool dbus at-spi2-core python3-pyatspi clang
  libclang-rt-14-dev"

# The editions built, tested and packaged: all eight, each with its subjects.
LUMIVERA_SHIPPED_EDITIONS="kzrspa;kzrfre;kzrger;kzrita;kzreng;kzrfra;kzrale;kzrito"

# Installs the named packages that are missing, asking apt only when needed.
lumivera_install() {
  local missing=""
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      missing="$missing $package"
    fi
  done
  [ -z "$missing" ] && return 0
  echo "Installing:$missing"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  # shellcheck disable=SC2086
  $sudo apt-get install -y -q $missing
}

# Configures a build folder (extra CMake arguments may follow).
lumivera_configure() {
  local top="$1" builddir="$2"; shift 2
  cmake -S "$top" -B "$builddir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@"
}

# Configures and builds everything: programs, tests and benches (extra CMake
# arguments may follow).
lumivera_build() {
  lumivera_configure "$@"
  cmake --build "$2" --parallel "${JOBS:-$(nproc)}"
}

# Makes the Debian package of a build folder and prints its path.
lumivera_package() {
  local builddir
  builddir="$(cd "$1" && pwd)"
  if ! (cd "$builddir" && cpack -G DEB >"$builddir/cpack.log" 2>&1); then
    cat "$builddir/cpack.log" >&2
    return 1
  fi
  ls -t "$builddir"/lumivera_*.deb | head -n 1
}
