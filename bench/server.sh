#!/bin/sh
# belegwart-server on this machine, one run, figures side by side: throughput (invoices per
# second) and p50/p99 latency with 1, 2 and 8 concurrent clients, validation alone and the whole
# check; time from start to health UP and to the first answer; peak memory (server and engine);
# a soak of SOAK requests with the memory at its start and end; a one-off belegwart-cli --server
# check; and beside it the command line's local batch over the same invoices.
#
#   bench/server.sh [SOAK]     SOAK: requests of the soak (default 10000)
# Environment: BELEGWART_BUILD_DIR (default build), BELEGWART_TESTDATA (default ../shared/testdata),
# BELEGWART_JOBS (the server's --jobs, default 2).
set -eu
cd "$(dirname "$0")/.."
. bench/common.sh
JOBS=${BELEGWART_JOBS:-2}
SOAK=${1:-10000}
need_program "$SERVER"

WORK=$(mktemp -d)
PID=""
cleanup() {
    [ -n "$PID" ] && kill "$PID" 2>/dev/null && wait "$PID" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

# The valid XML invoices of the test data (the mix a gateway sees: UBL and CII, 2.3 and 3.0).
awk -F'\t' -v data="$(cd "$DATA" && pwd)" 'NR > 1 && $5 == "accept" && $1 ~ /\.xml$/ { print data "/" $1 }' \
    "$DATA/expected.tsv" >"$WORK/files"
COUNT=$(wc -l <"$WORK/files")
now() { date +%s.%N; }

START=$(now)
"$SERVER" --listen 127.0.0.1:0 --jobs "$JOBS" --queue 64 2>"$WORK/server.log" &
PID=$!
PORT=""
while [ -z "$PORT" ]; do
    PORT=$(sed -n 's/.*hört auf 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$WORK/server.log")
    sleep 0.01
done
until curl -fs "http://127.0.0.1:$PORT/server/health" | grep -q ':status>UP<'; do sleep 0.01; done
UP=$(now)
FIRST_FILE=$(head -n 1 "$WORK/files")
curl -s -o /dev/null --data-binary "@$FIRST_FILE" "http://127.0.0.1:$PORT/first.xml"
FIRST=$(now)
echo "belegwart-server (--jobs $JOBS), $COUNT gültige XML-Rechnungen aus $DATA"
echo "$START $UP $FIRST" | awk '{ printf "Start bis Health UP: %.2f s; bis zur ersten Antwort (Validierung, Engine-Start und Regeln): %.2f s\n", $2 - $1, $3 - $1 }'

drive() { # clients requests query
    # shellcheck disable=SC2046
    python3 bench/server_driver.py --port "$PORT" --clients "$1" --requests "$2" --query "$3" --rss "$PID" \
        $(cat "$WORK/files")
}
# Warm: every rule set and sheet compiled once.
drive 2 "$COUNT" "" >/dev/null
drive 2 "$COUNT" "?darstellung=pdf" >/dev/null

printf '%-18s %8s %9s %10s %8s %8s %9s  %s\n' "" "Clients" "Anfragen" "Rechn./s" "p50 [s]" "p99 [s]" "RSS [MB]" "Status"
# "?darstellung=pdf" runs the whole check: validation and both renderings, the PDF answered.
for mode in validierung ganz; do
    if [ $mode = validierung ]; then query=""; n=200; else query="?darstellung=pdf"; n=40; fi
    for clients in 1 2 8; do
        drive "$clients" "$n" "$query" | awk -v m="$mode" -v c="$clients" \
            '{ s = ""; for (i = 7; i <= NF; i++) s = s " " $i; printf "%-18s %8d %9d %10.1f %8.3f %8.3f %9d %s\n", m, c, $1, $3, $4, $5, $6, s }'
    done
done

rss() { python3 -c "import sys; sys.path.insert(0, 'bench'); import server_driver as d; print(d.rss_of_tree($PID) // 1048576)"; }
SOAK_START=$(rss)
drive 2 "$SOAK" "" >"$WORK/soak"
SOAK_END=$(rss)
awk -v a="$SOAK_START" -v b="$SOAK_END" -v n="$SOAK" '{ printf "Dauertest: %d Anfragen (Validierung, 2 Clients), %.1f Rechn./s, p99 %.3f s, Status%s; Speicher %d MB -> %d MB (%+.1f %%)\n", n, $3, $5, substr($0, index($0, $7) - 1), a, b, (b - a) * 100 / a }' "$WORK/soak"

# A one-off check through the command line, as a user types it (median of five).
for i in 1 2 3 4 5; do
    s=$(now)
    "$CLI" --validate-only --server "http://127.0.0.1:$PORT" "$FIRST_FILE" >/dev/null 2>&1 || true
    e=$(now)
    echo "$s $e" | awk '{ print $2 - $1 }'
done | sort -n | sed -n 3p | awk '{ printf "belegwart-cli --server, eine Rechnung: %.3f s (Median von 5)\n", $1 }'

kill "$PID"
wait "$PID" 2>/dev/null || true
PID=""

# The command line's local batch over the same files, for comparison.
for mode in validierung ganz; do
    if [ $mode = validierung ]; then opt="--validate-only"; else opt=""; fi
    s=$(now)
    # shellcheck disable=SC2046
    "$CLI" $opt --jobs "$JOBS" $(cat "$WORK/files") >/dev/null 2>&1 || true
    e=$(now)
    echo "$s $e" | awk -v n="$COUNT" -v m="$mode" -v j="$JOBS" \
        '{ printf "belegwart-cli lokal (%s, --jobs %s, %d Rechnungen, mit Engine-Start): %.1f s, %.1f Rechn./s\n", m, j, n, $2 - $1, n / ($2 - $1) }'
done
