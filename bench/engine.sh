#!/bin/sh
# The resident engine against the script runner, on a sample of 20 invoices of the test data
# (both versions, both syntaxes, the XML of two ZUGFeRD PDFs): seconds per invoice for the
# validation alone and the whole check (validation, HTML, PDF), the engine's start-up, its peak
# memory with both rule sets and all sheets loaded, --jobs 1 against --jobs 2, and a soak of
# 500 whole checks with the engine's memory at its start and end; then the ZUGFeRD/Factur-X
# profile check of four profiles, cold and warm.
#
#   bench/engine.sh [SCRIPT_SAMPLE]   SCRIPT_SAMPLE: invoices run through the script runner
#                                     (default 3; each costs about 15 s on two cores)
# Environment: BELEGWART_BUILD_DIR (default build), BELEGWART_DISTRIBUTION, BELEGWART_TESTDATA,
# BELEGWART_SOAK (default 500).
set -eu
cd "$(dirname "$0")/.."
. bench/common.sh
need_program "$CLI"
need_engine
python3 bench/engine_driver.py "$CLI" "$(cd "$DIST" && pwd)" "$(cd "$DATA" && pwd)" "${1:-3}" "${BELEGWART_SOAK:-500}"
exec python3 bench/engine_profile_driver.py "$(cd "$DIST" && pwd)" "$(cd "$DATA" && pwd)"
