#!/bin/sh
# The installed validator gives the answers of the KoSIT validator 1.5.0 (answers.tsv): for every
# XML file of the shared test data and for our own cases made here from it (DOCTYPE in its
# forms, identifiers split by a comment, CII-SR-282), the same verdict, the same matched scenario
# and the same multiset of messages as rule:level:effective level. One validator run per
# configuration over all its files (more only when two files share a name, since the reports
# are named after the file). A loopback listener named by the DOCTYPE cases must see no request.
#   reference_test.sh DISTRIBUTION_DIR TESTDATA_DIR
# Exit codes: 0 every answer matches, 1 one differs, 77 skipped.
set -u

DIST=$1
DATA=$2
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../common.sh"
skip_unless_installed
[ -f "$DATA/reference/kosit-validator-1.5.0.tsv" ] || { echo "SKIP: Testdaten fehlen: $DATA"; exit 77; }
command -v python3 >/dev/null || { echo "SKIP: python3 fehlt"; exit 77; }
DIST=$(cd "$DIST" && pwd) || exit 1
DATA=$(cd "$DATA" && pwd) || exit 1
JAVA=$DIST/java/bin/java
V=$DIST/validator

WORK=$(mktemp -d "${TMPDIR:-/tmp}/reference.XXXXXX") || exit 1
LISTENER=
cleanup() {
    [ -n "$LISTENER" ] && kill "$LISTENER" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT INT TERM

python3 "$HERE/../listener.py" "$WORK/port" "$WORK/requests.log" &
LISTENER=$!
i=0
while [ ! -s "$WORK/port" ] && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
done
PORT=$(cat "$WORK/port" 2>/dev/null) || { echo "FEHLER: Listener startet nicht"; exit 1; }
: >"$WORK/requests.log"

# Our cases, made from invoices the reference accepts.
C=$WORK/case
mkdir "$C"
UBL=$DATA/xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml
CII=$DATA/xrechnung-3.0/cii/01.02a-INVOICE_uncefact.xml
CN=$DATA/visualization/maxRechnung_creditnote.xml
ID30='urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0<'
SPLIT='urn:cen.eu:en16931:2017#compliant#<!-- geteilt -->urn:xeinkauf.de:kosit:xrechnung_3.0<'
sed '1a <!DOCTYPE ubl:Invoice>' "$UBL" >"$C/doctype-empty.xml"
sed -e '1a <!DOCTYPE ubl:Invoice [<!ENTITY firma "Muster GmbH">]>' -e 's#<cbc:Note>#<cbc:Note>\&firma; #' \
    "$UBL" >"$C/doctype-internal-entity.xml"
sed -e '1a <!DOCTYPE ubl:Invoice [<!ENTITY datei SYSTEM "file:///etc/passwd">]>' \
    -e 's#<cbc:Note>#<cbc:Note>\&datei; #' "$UBL" >"$C/doctype-local-file.xml"
sed "1a <!DOCTYPE ubl:Invoice SYSTEM \"http://127.0.0.1:$PORT/rechnung.dtd\">" "$UBL" >"$C/doctype-external-dtd.xml"
sed "1a <!DOCTYPE ubl:Invoice [<!ENTITY % p SYSTEM \"http://127.0.0.1:$PORT/p.dtd\"> %p;]>" "$UBL" \
    >"$C/doctype-parameter-entity.xml"
sed "s%$ID30%$SPLIT%" "$UBL" >"$C/ubl-identifier-split.xml"
sed "s%$ID30%$SPLIT%" "$CII" >"$C/cii-identifier-split.xml"
sed "s%$ID30%$SPLIT%" "$CN" >"$C/creditnote-identifier-split.xml"
sed 's#</ram:BuyerTradeParty>#&<ram:BuyerTaxRepresentativeTradeParty><ram:Name>Vertreter GmbH</ram:Name><ram:PostalTradeAddress><ram:CountryID>DE</ram:CountryID></ram:PostalTradeAddress><ram:SpecifiedTaxRegistration><ram:ID schemeID="VA">DE123456789</ram:ID></ram:SpecifiedTaxRegistration></ram:BuyerTaxRepresentativeTradeParty>#' \
    "$CII" >"$C/cii-buyer-tax-representative.xml"
for f in "$C"/*-split.xml; do
    grep -q 'geteilt' "$f" || { echo "FEHLER: Fall $f nicht erzeugt"; exit 1; }
done
grep -q BuyerTaxRepresentativeTradeParty "$C/cii-buyer-tax-representative.xml" || { echo "FEHLER: CII-SR-282-Fall nicht erzeugt"; exit 1; }

# report folder, file, table row; grouped into runs by configuration and file name.
grep -v '^#' "$HERE/answers.tsv" | awk -F'\t' -v d="$DATA" -v c="$C" -v w="$WORK" 'BEGIN { OFS = "\t" }
    {
        file = $1
        if (sub(/^testdata\//, "", file)) file = d "/" file
        else if (sub(/^case\//, "", file)) file = c "/" file
        n = split(file, parts, "/")
        run = seen[$2 SUBSEP parts[n]]++
        print w "/run-" $2 "-" run, file, $0
    }' >"$WORK/rows.tsv"

start=$(date +%s)
cut -f1 "$WORK/rows.tsv" | sort -u | while read -r dir; do
    mkdir -p "$dir"
    cfg=${dir##*/run-}
    cfg=${cfg%-*}
    S=$DIST/validator-configuration$cfg
    awk -F'\t' -v d="$dir" '$1 == d { print $2 }' "$WORK/rows.tsv" >"$dir.files"
    (
        cd "$dir" || exit 1
        set -f
        IFS='
'
        "$JAVA" -classpath "$V/libs" -jar "$V/validationtool-1.5.0-standalone.jar" \
            -s "$S/scenarios.xml" -r "$S" $(cat "$dir.files") >"$dir.out" 2>&1
    )
    echo "Konfiguration $cfg: $(wc -l <"$dir.files") Dateien in einem Lauf"
done
echo "Validatorläufe: $(($(date +%s) - start)) s"

# The report of each file, named as the validator names it (URL form of the file name).
awk -F'\t' 'BEGIN { OFS = "\t" } {
        n = split($2, parts, "/"); base = parts[n]; sub(/\.[^.]*$/, "", base)
        $2 = $1 "/" base "-report.xml"; $1 = ""; sub(/^\t/, ""); print
    }' "$WORK/rows.tsv" >"$WORK/compare.tsv"
python3 "$HERE/compare.py" "$WORK/compare.tsv"
result=$?
if [ -s "$WORK/requests.log" ]; then
    echo "FALSCH: der Validator hat Anfragen gestellt:"
    cat "$WORK/requests.log"
    result=1
fi
[ $result -eq 0 ] || for out in "$WORK"/run-*.out; do tail -5 "$out"; done
exit $result
