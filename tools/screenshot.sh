#!/bin/sh
# Runs the window under Xvfb on one real invoice and saves what it shows as PNG files.
#     tools/screenshot.sh [INVOICE] [OUT.png]
# Defaults: a real XRechnung UBL invoice of the shared test data and build/screenshots/belegwart.png.
# BELEGWART_BUILD_DIR selects the build (default: build); the tools must be installed there
# (tools/setup.sh), else the window shows the installation command and the fallback pages.
# BELEGWART_PROGRAM: another program path whose folder holds "Distribution".
# Besides OUT.png (page "Prüfprotokoll") it writes OUT-first, -start, -html, -pdf, -original,
# -info, -findings, -field and -menu.png, and the two renderings printed into
# OUT-html-gedruckt.pdf and OUT-pdf-gedruckt.pdf.
set -eu
cd "$(dirname "$0")/.."
BUILD=${BELEGWART_BUILD_DIR:-build}
INVOICE=${1:-../shared/testdata/xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml}
OUT=${2:-$BUILD/screenshots/belegwart.png}
mkdir -p "$(dirname "$OUT")"
# The version choice: BELEGWART_VERSION, else told from the test data folder's name.
case $INVOICE in
*xrechnung-3.0*) VERSION=${BELEGWART_VERSION:-3.0.1} ;;
*) VERSION=${BELEGWART_VERSION:-2.3.1} ;;
esac

cmake --build "$BUILD" --target belegwart belegwart_screenshot >/dev/null
# WebEngine refuses its sandbox as root; this helper is not the program.
export QTWEBENGINE_DISABLE_SANDBOX=1
export QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s "-screen 0 1600x1000x24" "$BUILD/bin/belegwart_screenshot" "$INVOICE" "$OUT" \
    "${BELEGWART_PROGRAM:-$BUILD/bin/belegwart}" "$VERSION"
