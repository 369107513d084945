#!/bin/sh
# Cost against the size of an invoice: a valid XRechnung 3.0 UBL invoice of the test data grown
# to N identical lines (totals adjusted), checked by the resident engine per stage (validation,
# HTML, PDF), warm (one engine, after a warm-up) and cold (a fresh engine per size), with seconds
# per line and the engine's peak memory, as a table; then a small invoice checked beside a large
# one on the other thread, and the one-off figures of belegwart-cli (engine and script runner).
#
#   bench/size.sh [N ...]     sizes (default: 1 100 1000 2000 5000)
# Environment: BELEGWART_BUILD_DIR (default build), BELEGWART_DISTRIBUTION, BELEGWART_TESTDATA,
# BELEGWART_REPEAT (warm runs per size, median; default 3), BELEGWART_ONEOFF (one-off runs,
# median; default 3; 0 leaves the one-off figures out).
set -eu
cd "$(dirname "$0")/.."
. bench/common.sh
need_program "$CLI"
need_engine
SIZES=${*:-1 100 1000 2000 5000}
exec python3 bench/size_driver.py "$CLI" "$(cd "$DIST" && pwd)" "$(cd "$DATA" && pwd)" \
    "${BELEGWART_REPEAT:-3}" "${BELEGWART_ONEOFF:-3}" $SIZES
