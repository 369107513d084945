#!/bin/sh
# belegwart-cli over the valid instances of the shared test data (acceptance "accept" in
# expected.tsv): wall time with --jobs 1 and --jobs 2, files per minute and the speed-up,
# then one invoice's run split into its three tool runs (validation, HTML, PDF).
#
#   bench/cli.sh [LIMIT]     LIMIT: only the first LIMIT files (default: all; a full run of all
#                            files takes about an hour on two cores)
# Environment: BELEGWART_BUILD_DIR (default build), BELEGWART_DISTRIBUTION (default
# $BELEGWART_BUILD_DIR/bin/Distribution), BELEGWART_TESTDATA (default ../shared/testdata).
set -eu
cd "$(dirname "$0")/.."
. bench/common.sh
LIMIT=${1:-0}

[ -x "$CLI" ] || { echo "belegwart-cli fehlt: $CLI (erst bauen: tools/setup.sh)" >&2; exit 2; }
[ -f "$DIST/validator/validationtool-1.5.0-standalone.jar" ] ||
    { echo "Werkzeug-Distribution fehlt: $DIST (installieren: ./start.sh)" >&2; exit 2; }
DIST=$(cd "$DIST" && pwd)

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM

# The file list, one absolute path per line, in the order of expected.tsv.
awk -F'\t' -v data="$(cd "$DATA" && pwd)" 'NR > 1 && $5 == "accept" { print data "/" $1 }' \
    "$DATA/expected.tsv" >"$WORK/files"
if [ "$LIMIT" -gt 0 ]; then
    head -n "$LIMIT" "$WORK/files" >"$WORK/files.limited"
    mv "$WORK/files.limited" "$WORK/files"
fi
COUNT=$(wc -l <"$WORK/files")

now() { date +%s.%N; }

# Runs the CLI over all files; prints the wall time in seconds.
run_all() {
    start=$(now)
    # One argument per line of the list; the file names hold no newline.
    tr '\n' '\0' <"$WORK/files" | xargs -0 "$CLI" --distribution "$DIST" --jobs "$1" --json \
        >"$WORK/jobs$1.json" 2>"$WORK/jobs$1.err" || true
    end=$(now)
    echo "$start $end" | awk '{ printf "%.2f", $2 - $1 }'
}

echo "belegwart-cli: $COUNT gültige Rechnungen aus $DATA"
T1=$(run_all 1)
T2=$(run_all 2)
A1=$(grep -c '"accepted":true' "$WORK/jobs1.json" || true)
A2=$(grep -c '"accepted":true' "$WORK/jobs2.json" || true)
awk -v n="$COUNT" -v t1="$T1" -v t2="$T2" -v a1="$A1" -v a2="$A2" 'BEGIN {
    printf "%-10s %10s %14s %12s\n", "", "Zeit [s]", "Dateien/min", "akzeptiert"
    printf "%-10s %10.1f %14.2f %12d\n", "--jobs 1", t1, n / t1 * 60, a1
    printf "%-10s %10.1f %14.2f %12d\n", "--jobs 2", t2, n / t2 * 60, a2
    printf "Beschleunigung (Zeit jobs 1 / Zeit jobs 2): %.2f\n", t1 / t2
}'

# One run split into its tool runs: a copy of the distribution whose java launcher notes the
# start and end of every Java call. A test run makes 1 call to validate, 2 for the HTML rendering
# (invoice to -xr.xml, -xr.xml to HTML) and 3 for the PDF (to -xr.xml, to FO, FOP).
SPLIT="$WORK/Distribution"
mkdir -p "$SPLIT/java/bin"
for entry in "$DIST"/*; do
    [ "$(basename "$entry")" = java ] || ln -s "$entry" "$SPLIT/$(basename "$entry")"
done
cat >"$SPLIT/java/bin/java" <<WRAP
#!/bin/sh
printf '%s' "\$(date +%s.%N)" >>"$WORK/calls"
"$DIST/java/bin/java" "\$@"
rc=\$?
printf ' %s\n' "\$(date +%s.%N)" >>"$WORK/calls"
exit \$rc
WRAP
chmod +x "$SPLIT/java/bin/java"
ONE=$(head -n 1 "$WORK/files")
: >"$WORK/calls"
start=$(now)
"$CLI" --distribution "$SPLIT" "$ONE" >"$WORK/one.txt" 2>&1 || true
end=$(now)
echo "Ein Lauf, $(basename "$ONE"):"
awk -v start="$start" -v end="$end" '
    { s[NR] = $1; e[NR] = $2 }
    END {
        if (NR != 6) { printf "  %d statt 6 Java-Aufrufe, keine Aufteilung möglich\n", NR; exit }
        v = s[2] - s[1]; h = s[4] - s[2]; p = e[6] - s[4]
        printf "  %-22s %7.2f s\n", "Validate", v
        printf "  %-22s %7.2f s\n", "To HTML", h
        printf "  %-22s %7.2f s\n", "To PDF", p
        printf "  %-22s %7.2f s\n", "CLI ohne Java", (end - start) - (e[6] - s[1])
        printf "  %-22s %7.2f s\n", "gesamt", end - start
    }' "$WORK/calls"
