#!/bin/sh
# ExecuteCmd against /bin/sh on the same script (median ratio), and the capture of 100 MB of
# output (throughput, peak memory). Prints numbers only.
#   bench/runner.sh [BUILD_DIR]   (default: $BELEGWART_BUILD_DIR, else build)
# Uses the target runner_bench of that build when the build has it (bench/runner/), else
# compiles the benchmark with the runner sources itself (-O2).
set -eu
cd "$(dirname "$0")/.."
BUILD=${1:-${BELEGWART_BUILD_DIR:-build}}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM

if cmake --build "$BUILD" --target runner_bench >/dev/null 2>&1; then
    BENCH=$(find "$BUILD" -name runner_bench -type f -perm -u+x | head -n 1)
else
    BENCH=$WORK/runner_bench
    c++ -std=c++20 -O2 -DNDEBUG -Isrc -o "$BENCH" bench/runner/RunnerBench.cpp src/core/platform/*.cpp \
        src/core/platform/posix/*.cpp src/core/text/*.cpp src/core/runner/*.cpp
fi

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
