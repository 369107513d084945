#!/bin/sh
# ExecuteCmd against /bin/sh on the same script (median ratio), and the capture of 100 MB of
# output (throughput, peak memory). Prints numbers only.
#   bench/runner.sh [BUILD_DIR]   (default: $BELEGWART_BUILD_DIR, else build)
# Builds the target runner_bench of that build (bench/CMakeLists.txt) first.
set -eu
cd "$(dirname "$0")/.."
BELEGWART_BUILD_DIR=${1:-${BELEGWART_BUILD_DIR:-build}}
. bench/common.sh
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM

BENCH=$(built_bench runner_bench)

# A tool-like script: some work, 300 lines on standard output and 30 on standard error.
cat >"$WORK/tool.sh" <<'SCRIPT'
i=0
while [ $i -lt 3000 ]; do
    [ $((i % 10)) = 0 ] && echo "Zeile $i: Prüfung der Rechnung läuft"
    [ $((i % 100)) = 0 ] && echo "Hinweis $i" >&2
    i=$((i + 1))
done
SCRIPT

# The least a run can cost: a script that does nearly nothing and prints nothing.
printf 'exit 0\n' >"$WORK/empty.sh"

# 100 MB (104857600 bytes) in lines of 80 bytes with umlauts.
cat >"$WORK/big.sh" <<'SCRIPT'
yes 'Zeile der Ausgabe eines Werkzeugs mit Umlauten: Größe, Maße, Übergröße 0123' | head -c 104857600
SCRIPT

echo "== ExecuteCmd against /bin/sh: tool-like script (330 lines) =="
"$BENCH" ratio "$WORK/tool.sh" 41
echo
echo "== ExecuteCmd against /bin/sh: empty script (the fixed cost of a run) =="
"$BENCH" ratio "$WORK/empty.sh" 101
echo
echo "== Capture of 100 MB =="
"$BENCH" capture "$WORK/big.sh"
