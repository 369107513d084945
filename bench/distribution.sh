#!/bin/sh
# The three tool runs of the test run (validation, HTML, PDF) through the runner, next to the same
# java command lines run bare in the same run, over the valid instances of the shared test data.
# Prints per invoice and in total: seconds through the runner, bare, their ratio (target at most
# 1.05), and the share of the bare time spent starting JVMs (a bare start measured as the
# validator's --help). Judges nothing.
#
#   bench/distribution.sh [BUILD_DIR] [LIMIT]
#     BUILD_DIR  default $BELEGWART_BUILD_DIR, else build; its bin/Distribution must be installed
#     LIMIT      at most this many invoices (default: all valid instances; about 30-60 s each)
set -eu
cd "$(dirname "$0")/.."
BELEGWART_BUILD_DIR=${1:-${BELEGWART_BUILD_DIR:-build}}
. bench/common.sh
ROOT=$(pwd)
LIMIT=${2:-0}
need_distribution
DIST=$(cd "$DIST" && pwd)
DATA=$(cd "$DATA" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM

BENCH=$(built_bench distribution_bench)

J=$DIST/java/bin/java
V=$DIST/validator/
X=$DIST/visualization30x/
F=$DIST/apache-fop/
SAXON_CP=${V}libs/Saxon-HE-11.4.jar:${V}libs/xmlresolver-4.4.3.jar
FOP_CP=${F}fop/build/fop.jar:
for j in batik-all-1.16.jar commons-io-2.11.0.jar commons-logging-1.0.4.jar fontbox-2.0.24.jar serializer-2.7.2.jar \
    xml-apis-1.4.01.jar xml-apis-ext-1.3.04.jar xmlgraphics-commons-2.8.jar; do
    FOP_CP=$FOP_CP${F}fop/lib/$j:
done

now() { date +%s%N; }
secs() { echo "$1 $2" | awk '{ printf "%.3f", ($2 - $1) / 1e9 }'; }

# A bare JVM start: the validator's --help, median of three.
starts=""
for i in 1 2 3; do
    t0=$(now)
    "$J" -classpath "${V}libs" -jar "${V}validationtool-1.5.0-standalone.jar" --help >/dev/null 2>&1
    starts="$starts $(secs "$t0" "$(now)")"
done
JVM_START=$(echo $starts | tr ' ' '\n' | sort -n | sed -n 2p)

# Valid instances: acceptance "accept" in expected.tsv, XML files of version 2.3 or 3.0.
awk -F'\t' 'NR > 1 && $5 == "accept" && $1 ~ /\.xml$/ && $4 ~ /XRechnungVersion_(23x|30x)_(UBL|CII)/ { print $1 "\t" $4 }' \
    "$DATA/expected.tsv" >"$WORK/list"
[ "$LIMIT" -gt 0 ] && head -n "$LIMIT" "$WORK/list" >"$WORK/l" && mv "$WORK/l" "$WORK/list"

printf 'JVM-Start (validator --help, Median aus 3): %ss\n\n' "$JVM_START"
printf '%-48s %-24s %-24s %-24s\n' "Rechnung" "Prüfung Runner/bar/Verh." "HTML Runner/bar/Verh." "PDF Runner/bar/Verh."
: >"$WORK/totals"
through_runner() {
    "$BENCH" "$DIST" "$dir/$base.xml" "$syntax" "$v" >"$WORK/runner.out" 2>/dev/null
    r_val=$(awk '$1 == "validate" { print $2 }' "$WORK/runner.out")
    r_html=$(awk '$1 == "html" { print $2 }' "$WORK/runner.out")
    r_pdf=$(awk '$1 == "pdf" { print $2 }' "$WORK/runner.out")
    products=$(awk '{ s += $3 } END { print s + 0 }' "$WORK/runner.out")
}

bare() {
    cd "$dir"
    t0=$(now)
    "$J" -classpath "${V}libs" -jar "${V}validationtool-1.5.0-standalone.jar" -s "${S}scenarios.xml" -r "${S%/}" -h "$base.xml" >/dev/null 2>&1 || true
    b_val=$(secs "$t0" "$(now)")
    t0=$(now)
    "$J" -cp "$SAXON_CP" net.sf.saxon.Transform -s:"$base.xml" -xsl:"${X}xsl/$sheet" -o:"$base-xr.xml" >/dev/null 2>&1 || true
    "$J" -cp "$SAXON_CP" net.sf.saxon.Transform -s:"$base-xr.xml" -xsl:"${X}xsl/xrechnung-html.xsl" -o:"$base-.html" >/dev/null 2>&1 || true
    b_html=$(secs "$t0" "$(now)")
    t0=$(now)
    "$J" -cp "$SAXON_CP" net.sf.saxon.Transform -s:"$base.xml" -xsl:"${X}xsl/$sheet" -o:"$base-xr.xml" >/dev/null 2>&1 || true
    "$J" -cp "$SAXON_CP" net.sf.saxon.Transform -s:"$base-xr.xml" -xsl:"${X}xsl/xr-pdf.xsl" -o:"$base-.fo" >/dev/null 2>&1 || true
    "$J" -cp "$FOP_CP" org.apache.fop.cli.Main "$base-.fo" "$base-.pdf" >/dev/null 2>&1 || true
    b_pdf=$(secs "$t0" "$(now)")
    # What the bare runs wrote would send the runner to a private copy of the invoice.
    find . -mindepth 1 ! -name "$base.xml" -exec rm -rf {} +
    cd "$ROOT"
}

n=0
while IFS="$(printf '\t')" read -r path kind; do
    case $kind in *23x*) v=23x ;; *) v=30x ;; esac
    case $kind in *UBL) syntax=ubl; sheet=ubl-invoice-xr.xsl ;; *) syntax=cii; sheet=cii-xr.xsl ;; esac
    S=$DIST/validator-configuration$v/
    dir=$WORK/run
    rm -rf "$dir" && mkdir "$dir"
    base=$(basename "$path" .xml)
    cp "$DATA/$path" "$dir/$base.xml"

    # Runner and bare runs take turns going first, so that neither always meets a warm cache.
    n=$((n + 1))
    if [ $((n % 2)) = 1 ]; then
        through_runner
        bare
    else
        bare
        through_runner
    fi
    echo "$r_val $b_val $r_html $b_html $r_pdf $b_pdf" >>"$WORK/totals"
    echo "$path $r_val $b_val $r_html $b_html $r_pdf $b_pdf $products" | awk '{
        printf "%-48s %6.2f/%6.2f/%5.3f     %6.2f/%6.2f/%5.3f     %6.2f/%6.2f/%5.3f%s\n",
            substr($1, 1, 48), $2, $3, $2 / $3, $4, $5, $4 / $5, $6, $7, $6 / $7,
            ($8 == 3 ? "" : "   (nicht alle Ergebnisse geliefert: " $8 "/3)") }'
done <"$WORK/list"

awk -v start="$JVM_START" '{ rv += $1; bv += $2; rh += $3; bh += $4; rp += $5; bp += $6; n++ }
END {
    if (n == 0) { print "Keine Rechnungen."; exit }
    printf "\nSumme über %d Rechnungen (Sekunden, Runner/bar/Verhältnis):\n", n
    printf "  Prüfung %8.2f / %8.2f / %5.3f\n", rv, bv, rv / bv
    printf "  HTML    %8.2f / %8.2f / %5.3f\n", rh, bh, rh / bh
    printf "  PDF     %8.2f / %8.2f / %5.3f\n", rp, bp, rp / bp
    printf "  gesamt  %8.2f / %8.2f / %5.3f (Ziel: höchstens 1.05)\n", rv + rh + rp, bv + bh + bp, (rv + rh + rp) / (bv + bh + bp)
    jvm = n * 6 * start
    printf "JVM-Starts: 6 je Rechnung (1 Prüfung, 2 HTML, 3 PDF), %.2f s von %.2f s bar = %.1f %%\n", jvm, bv + bh + bp, 100 * jvm / (bv + bh + bp)
}' "$WORK/totals"
