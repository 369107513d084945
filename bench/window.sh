#!/bin/sh
# The window opened with an invoice: seconds from the program's start until its report page
# holds the verdict, and until both renderings are written, under Xvfb, a fresh program each
# time (the engine starts with it).
#
#   bench/window.sh [INVOICE]     (default: a valid XRechnung 3.0 UBL invoice of the test data)
# Environment: BELEGWART_BUILD_DIR (default build), BELEGWART_REPEAT (runs, median; default 3).
set -eu
cd "$(dirname "$0")/.."
. bench/common.sh
INVOICE=$(realpath "${1:-../shared/testdata/xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml}")
need_program "$WINDOW"
export QTWEBENGINE_DISABLE_SANDBOX=1 QT_QPA_PLATFORM=xcb
exec xvfb-run -a -s "-screen 0 1600x1000x24" python3 bench/window_driver.py "$BUILD/bin/belegwart" "$INVOICE" \
    "${BELEGWART_REPEAT:-3}"
