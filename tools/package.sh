#!/bin/sh
# Builds the Debian packages belegwart, belegwart-server and belegwart-tools (debian/, debhelper)
# from a copy of the sources and checks them with lintian, which must report no error.
#     tools/package.sh [--prebuilt BUILD] [OUT]
# OUT (default build-deb) receives the .deb files. With --prebuilt, the finished build tree BUILD
# (tools assembled by installtools.sh) is packaged as it is; otherwise the package build compiles
# anew and assembles the tools, with the Maven repository of build/bin/Distribution when there.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd -P)
PREBUILT=""
if [ "${1:-}" = --prebuilt ]; then
    PREBUILT=$(cd "$2" && pwd -P)
    shift 2
fi
OUT=${1:-build-deb}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd -P)

# dpkg-buildpackage writes beside the source folder: a copy of the sources in OUT.
SRC=$OUT/belegwart
rm -rf "$SRC" "$OUT"/*.deb "$OUT"/*.changes "$OUT"/*.buildinfo
mkdir "$SRC"
tar -C "$ROOT" --exclude='./build*' --exclude=./.git --exclude=./obj-belegwart -cf - . | tar -C "$SRC" -xf -

if [ -z "${BELEGWART_M2_REPO:-}" ] && [ -d "$ROOT/build/bin/Distribution/.m2" ]; then
    BELEGWART_M2_REPO=$ROOT/build/bin/Distribution/.m2
    export BELEGWART_M2_REPO
fi
export BELEGWART_PREBUILT="$PREBUILT"
DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}"
export DEB_BUILD_OPTIONS
(cd "$SRC" && dpkg-buildpackage -b -us -uc) >"$OUT/build.log" 2>&1 || {
    tail -n 40 "$OUT/build.log"
    echo "FEHLER: Der Paketbau ist fehlgeschlagen (Protokoll: $OUT/build.log)." >&2
    exit 1
}
rm -rf "$SRC"

status=0
lintian --fail-on error "$OUT"/*.changes >"$OUT/lintian.log" 2>&1 || status=$?
cat "$OUT/lintian.log"
for deb in "$OUT"/*.deb; do
    echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB, installiert $(dpkg-deb -f "$deb" Installed-Size) KiB"
done
[ $status -eq 0 ] || { echo "FEHLER: lintian meldet Fehler." >&2; exit 1; }
