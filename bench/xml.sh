#!/bin/sh
# Version detection on a generated 50 MB UBL invoice (many invoice lines): wall time and peak
# memory of `belegwart-cli --only-version` beside `xmllint --noout` on the same file, and the
# ratios. Targets: at most 1.3 times xmllint's time, peak memory at most 12 times the file size.
#
#   bench/xml.sh [MEGABYTES]    size of the generated invoice (default 50)
# Environment: BELEGWART_BUILD_DIR (default build), RUNS (default 3; the best time counts).
set -eu
cd "$(dirname "$0")/.."
. bench/common.sh
MB=${1:-50}
RUNS=${RUNS:-3}

need_program "$CLI"
command -v xmllint >/dev/null || { echo "xmllint fehlt (Paket libxml2-utils)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time fehlt (Paket time)" >&2; exit 2; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM
INVOICE=$WORK/invoice.xml

# A UBL invoice as the testsuite writes them, with invoice lines repeated up to the size.
awk -v bytes=$((MB * 1024 * 1024)) 'BEGIN {
    print "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    print "<ubl:Invoice xmlns:ubl=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\""
    print "    xmlns:cac=\"urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2\""
    print "    xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\">"
    print "  <cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0</cbc:CustomizationID>"
    print "  <cbc:ProfileID>urn:fdc:peppol.eu:2017:poacc:billing:01:1.0</cbc:ProfileID>"
    print "  <cbc:ID>123456XX</cbc:ID>"
    print "  <cbc:IssueDate>2026-04-13</cbc:IssueDate>"
    print "  <cbc:InvoiceTypeCode>380</cbc:InvoiceTypeCode>"
    print "  <cbc:Note>Bench &amp; Co. – Grüße</cbc:Note>"
    print "  <cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>"
    print "  <cbc:BuyerReference>04011000-12345-34</cbc:BuyerReference>"
    size = 700
    for (n = 1; size < bytes; n++) {
        line = sprintf("  <cac:InvoiceLine>\n    <cbc:ID>%d</cbc:ID>\n    <cbc:InvoicedQuantity unitCode=\"XPP\">%d</cbc:InvoicedQuantity>\n    <cbc:LineExtensionAmount currencyID=\"EUR\">%d.00</cbc:LineExtensionAmount>\n    <cac:Item>\n      <cbc:Description>Artikel %d, Lieferung nach Vereinbarung</cbc:Description>\n      <cbc:Name>Position %d</cbc:Name>\n      <cac:SellersItemIdentification>\n        <cbc:ID>ART-%06d</cbc:ID>\n      </cac:SellersItemIdentification>\n      <cac:ClassifiedTaxCategory>\n        <cbc:ID>S</cbc:ID>\n        <cbc:Percent>19</cbc:Percent>\n        <cac:TaxScheme>\n          <cbc:ID>VAT</cbc:ID>\n        </cac:TaxScheme>\n      </cac:ClassifiedTaxCategory>\n    </cac:Item>\n    <cac:Price>\n      <cbc:PriceAmount currencyID=\"EUR\">%d.00</cbc:PriceAmount>\n    </cac:Price>\n  </cac:InvoiceLine>", n, n % 7 + 1, n % 1000, n, n, n, n % 1000)
        print line
        size += length(line) + 1
    }
    print "</ubl:Invoice>"
}' >"$INVOICE"
SIZE_KB=$(( $(wc -c <"$INVOICE") / 1024 ))

# Runs a command RUNS times; prints the best wall time (s) and the highest peak RSS (KB).
measure() {
    best=""
    peak=0
    i=0
    while [ "$i" -lt "$RUNS" ]; do
        /usr/bin/time -f '%e %M' -o "$WORK/time" "$@" >/dev/null 2>"$WORK/stderr" ||
            { echo "Fehlgeschlagen: $*" >&2; cat "$WORK/stderr" >&2; exit 1; }
        read -r t m <"$WORK/time"
        if [ -z "$best" ]; then best=$t; else best=$(echo "$best $t" | awk '{ print ($2 < $1) ? $2 : $1 }'); fi
        [ "$m" -gt "$peak" ] && peak=$m
        i=$((i + 1))
    done
    echo "$best $peak"
}

ANSWER=$("$CLI" --only-version "$INVOICE" | cut -f2)
[ "$ANSWER" = XRechnungVersion_30x_UBL ] || { echo "Falsche Antwort: $ANSWER" >&2; exit 1; }

set -- $(measure "$CLI" --only-version "$INVOICE"); OWN_T=$1; OWN_M=$2
set -- $(measure xmllint --noout "$INVOICE"); LINT_T=$1; LINT_M=$2

awk -v st="$OWN_T" -v sm="$OWN_M" -v lt="$LINT_T" -v lm="$LINT_M" -v kb="$SIZE_KB" -v runs="$RUNS" 'BEGIN {
    printf "Datei: %.1f MB UBL-Rechnung; beste von %d Läufen\n", kb / 1024, runs
    printf "%-32s %8s %14s\n", "", "Zeit (s)", "Spitze (MB)"
    printf "%-32s %8.2f %14.1f\n", "belegwart-cli --only-version", st, sm / 1024
    printf "%-32s %8.2f %14.1f\n", "xmllint --noout", lt, lm / 1024
    ratio = (lt > 0) ? st / lt : 0
    mem = sm / kb
    printf "Zeit im Verhältnis zu xmllint:  %.2f (Ziel höchstens 1,3) %s\n", ratio, (ratio <= 1.3) ? "erreicht" : "VERFEHLT"
    printf "Spitze im Verhältnis zur Datei: %.2f (Ziel höchstens 12) %s\n", mem, (mem <= 12) ? "erreicht" : "VERFEHLT"
}'
