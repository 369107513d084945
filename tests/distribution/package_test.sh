#!/bin/sh
# tools/package.sh on the finished build: the three Debian packages build, lintian finds no
# error, and they carry what an installation needs. The packages stay in OUT for the test on a
# clean system.
# Usage: package_test.sh BUILD SOURCES OUT
BUILD=$1
SOURCES=$2
OUT=$3
DIST=$BUILD/bin/Distribution
. "$(dirname "$0")/common.sh"
skip_unless_installed
if ! command -v dpkg-buildpackage >/dev/null || ! command -v lintian >/dev/null || [ ! -x "$BUILD/bin/belegwart" ]; then
    echo "SKIP: dpkg-buildpackage, lintian oder das Fenster fehlt (tools/setup.sh installiert sie)"
    exit 77
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

start=$(date +%s)
DEB_BUILD_OPTIONS=noautodbgsym "$SOURCES/tools/package.sh" --prebuilt "$BUILD" "$OUT" >"$WORK/package.out" 2>&1
check "package.sh: Rückgabewert 0 (lintian ohne Fehler)" test $? -eq 0
echo "Paketbau: $(($(date +%s) - start)) s"
grep 'KiB' "$WORK/package.out"
for p in belegwart_*_amd64 belegwart-server_*_amd64 belegwart-tools_*_all; do
    check "Paket $p gebaut" sh -c 'ls "$1"/$2.deb >/dev/null 2>&1' _ "$OUT" "$p"
done
list() { dpkg-deb -c "$OUT"/"$1"_*.deb 2>/dev/null; }
check "belegwart: Fenster und Kommandozeile" sh -c 'test "$(echo "$1" | grep -c -e " ./usr/bin/belegwart$" -e " ./usr/bin/belegwart-cli$")" = 2' _ "$(list belegwart)"
check "belegwart-tools: java verweist auf Debians Java" sh -c 'echo "$1" | grep -q "Distribution/java -> ../../../lib/jvm/default-java$"' _ "$(list belegwart-tools)"
check "belegwart-tools: Validator und Regeln" sh -c 'echo "$1" | grep -q "Distribution/validator-configuration30x/scenarios.xml$"' _ "$(list belegwart-tools)"
check "belegwart-server: Unit unter /lib/systemd/system" sh -c 'echo "$1" | grep -q " ./lib/systemd/system/belegwart-server.service$"' _ "$(list belegwart-server)"
dpkg-deb -e "$OUT"/belegwart-server_*.deb "$WORK/control" 2>/dev/null
check "belegwart-server: legt den Systembenutzer an" grep -q "adduser --system" "$WORK/control/postinst"
check "belegwart-server: startet den Dienst nicht" sh -c '! grep -q "deb-systemd-invoke start" "$1"' _ "$WORK/control/postinst"
[ "$failed" -eq 0 ] || { echo "--- Ausgaben"; cat "$WORK/package.out"; tail -n 30 "$OUT/build.log" 2>/dev/null; }
finish
