#!/bin/sh
# How readable the places of findings are: belegwart-cli --json --validate-only over every XML
# and PDF of the shared test data (with invalid/ and peppol/), then per syntax (UBL, CII, Peppol)
# the share of findings whose place is only the raw element path (no business term, no invoice
# line), with the most frequent such paths.
#
#   bench/places.sh [JSONL]   JSONL: analyse the lines of an earlier run instead of running
# Environment: BELEGWART_BUILD_DIR (default build), BELEGWART_TESTDATA (default ../shared/testdata),
# BELEGWART_TOP (raw paths listed per syntax; default 8).
set -eu
cd "$(dirname "$0")/.."
. bench/common.sh
if [ $# -gt 0 ]; then
    exec python3 bench/places_driver.py "$(cd "$DATA" && pwd)" "${BELEGWART_TOP:-8}" <"$1"
fi
need_program "$CLI"
"$CLI" --validate-only --json --recursive --jobs 2 "$DATA" 2>/dev/null |
    python3 bench/places_driver.py "$(cd "$DATA" && pwd)" "${BELEGWART_TOP:-8}"
