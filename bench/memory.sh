#!/bin/sh
# Peak memory of a whole check (validation, HTML, PDF) of one large invoice: a valid XRechnung
# 3.0 UBL invoice of the test data grown to N identical lines, checked once by belegwart-cli with
# its engine; the resident sizes of the command line and every process below it are sampled
# every 0.1 s, and their largest sum is printed beside the target (exit 1 above it).
#
#   bench/memory.sh [N] [OPTION...]   N lines (default 50000); options go to belegwart-cli
# Environment: BELEGWART_BUILD_DIR (default build), BELEGWART_TESTDATA,
# BELEGWART_MEMORY_TARGET_MB (default 2500).
set -eu
cd "$(dirname "$0")/.."
. bench/common.sh
need_program "$CLI"
LINES=${1:-50000}
[ $# -gt 0 ] && shift
exec python3 bench/memory_driver.py "$CLI" "$(cd "$DATA" && pwd)" "$LINES" \
    "${BELEGWART_MEMORY_TARGET_MB:-2500}" "$@"
