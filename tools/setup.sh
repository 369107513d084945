#!/bin/sh
# Set-up on a fresh Debian 12 machine: Debian packages, the build, the Java tool distribution.
# Idempotent: a second run installs nothing, downloads nothing and only rebuilds what changed.
set -eu
cd "$(dirname "$0")/.."

PACKAGES="cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libxml2-dev libxml2-utils
  libqpdf-dev libssl-dev qpdf qt6-base-dev qt6-webengine-dev qt6-pdf-dev libqt6webenginewidgets6 libqt6pdfwidgets6
  qt6-webengine-dev-tools qt6-translations-l10n libgl1-mesa-dri default-jre-headless maven
  poppler-utils xvfb xauth clang-format policykit-1 unzip python3 time
  nlohmann-json3-dev libboost-dev curl haproxy chromium chromium-driver python3-selenium
  cups-daemon cups-client cups-core-drivers debhelper lintian podman buildah runc debootstrap iproute2"

# shellcheck disable=SC2086
tools/install-packages.sh $PACKAGES

BUILD=${BELEGWART_BUILD_DIR:-build}
if [ ! -f "$BUILD/build.ninja" ]; then
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBELEGWART_WERROR=ON >/dev/null
fi
cmake --build "$BUILD"

# The tool distribution beside the executables; the script is a no-op when it is complete.
if [ -x "$BUILD/bin/Distribution/installtools.sh" ]; then
    "$BUILD/bin/Distribution/installtools.sh"
fi
