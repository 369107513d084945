#!/bin/sh
# ExecuteCmd against /bin/sh on the same script (median ratio), and the capture of 100 MB of
# output (throughput, peak memory). Prints numbers only.
#   bench/runner.sh [BUILD_DIR]      (default: build; builds runner_bench there)
set -eu
cd "$(dirname "$0")/.."
BUILD=${1:-build}
cmake --build "$BUILD" --target runner_bench >/dev/null
BENCH=$(find "$BUILD" -name runner_bench -type f -perm -u+x | head -n 1)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# A tool-like script: some work and a few hundred lines on both streams.
cat >"$WORK/tool.sh" <<'SCRIPT'
i=0
while [ $i -lt 300 ]; do
    echo "Zeile $i: Prüfung der Rechnung läuft"
    [ $((i % 10)) = 0 ] && echo "Hinweis $i" >&2
    i=$((i + 1))
done
SCRIPT

# 100 MB (104857600 bytes) in lines of 80 bytes with umlauts.
cat >"$WORK/big.sh" <<'SCRIPT'
yes 'Zeile der Ausgabe eines Werkzeugs mit Umlauten: Größe, Maße, Übergröße 0123' | head -c 104857600
SCRIPT

echo "== ExecuteCmd against /bin/sh (one script, 300 lines) =="
"$BENCH" ratio "$WORK/tool.sh" 41
echo
echo "== Capture of 100 MB =="
"$BENCH" capture "$WORK/big.sh"
