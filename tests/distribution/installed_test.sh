#!/bin/sh
# cmake --install: the installed programs find their tools under share/belegwart/Distribution
# and check invoices there; run by root, they run as "nobody", on a tree they cannot change.
# Usage: installed_test.sh BUILD TESTDATA
BUILD=$1
TESTDATA=$2
DIST=$BUILD/bin/Distribution
. "$(dirname "$0")/common.sh"
skip_unless_installed
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
chmod 755 "$WORK"
P=$WORK/prefix
D=$P/share/belegwart/Distribution

cmake --install "$BUILD" --prefix "$P" >"$WORK/install.out" 2>&1
check "cmake --install: Rückgabewert 0" test $? -eq 0
for f in bin/belegwart-cli bin/belegwart-server share/man/man1/belegwart-cli.1 \
    share/man/man1/belegwart-server.1 share/bash-completion/completions/belegwart-cli; do
    check "installiert: $f" test -s "$P/$f"
done
check "Unit startet den installierten Server" grep -qx "ExecStart=$P/bin/belegwart-server .*" \
    "$P/lib/systemd/system/belegwart-server.service"
check "java verweist auf die Laufzeit des Baus" test "$(readlink "$D/java")" = "$(readlink "$DIST/java")"
check "ohne Klassenarchiv und ohne Installationsskript" \
    sh -c 'test -z "$(find "$1" -name "*.jsa" -o -name installtools.sh)"' _ "$D"

# Run as a user who may not write into the installed tree.
AS=""
if [ "$(id -u)" = 0 ]; then
    AS="setpriv --reuid=nobody --regid=nogroup --clear-groups"
fi
RUN=$WORK/run
mkdir "$RUN" && chmod 777 "$RUN"
as_user() {
    # shellcheck disable=SC2086
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$RUN" TMPDIR="$RUN" $AS "$@"
}

as_user "$P/bin/belegwart-cli" --version >"$WORK/version.out" 2>&1
check "--version: Rückgabewert 0" test $? -eq 0
check "--version nennt die installierten Werkzeuge" grep -qF "Regelwerke in $D/:" "$WORK/version.out"
check "--version: XRechnung 3.0 installiert" grep -q "XRechnung 3.0.*: [^n]" "$WORK/version.out"
check "--version: ZUGFeRD installiert" grep -q "ZUGFeRD/Factur-X: ZUGFeRD 2.3.2" "$WORK/version.out"

as_user "$P/bin/belegwart-cli" "$TESTDATA/xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml" >"$WORK/valid.out" 2>&1
check "gültige Rechnung: Rückgabewert 0" test $? -eq 0
as_user "$P/bin/belegwart-cli" "$TESTDATA/invalid/xrechnung-3.0/ubl-br-o-02-and-br-o-03-with-bt-31.xml" \
    >"$WORK/invalid.out" 2>&1
check "ungültige Rechnung: Rückgabewert 1" test $? -eq 1
check "ungültige Rechnung: Regel genannt" grep -q "BR-O-02" "$WORK/invalid.out"

if [ -x "$BUILD/bin/belegwart" ]; then
    for f in bin/belegwart share/applications/belegwart.desktop \
        share/icons/hicolor/scalable/apps/belegwart.svg share/man/man1/belegwart.1; do
        check "installiert: $f" test -s "$P/$f"
    done
    as_user "$P/bin/belegwart" --version >"$WORK/window.out" 2>&1
    check "Fenster --version ohne Bildschirm: Rückgabewert 0" test $? -eq 0
    check "Fenster --version nennt die installierten Werkzeuge" grep -qF "Regelwerke in $D/:" "$WORK/window.out"
fi
[ "$failed" -eq 0 ] || { echo "--- Ausgaben"; cat "$WORK"/*.out; }
finish
