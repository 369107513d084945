#!/bin/sh
# The distribution's validator with the 3.0 configuration, in one run over several files as the
# tests of the rules do: the verdict per file, the exit code (number rejected), the report names
# (URL form of the file name, as KoSIT 1.5.0 makes them), the HTML report with -h, and nothing
# else written. Usage: validator_test.sh DISTRIBUTION TESTDATA FIXTURES
DIST=$1
TESTDATA=$2
. "$(dirname "$0")/common.sh"
skip_unless_installed
[ -d "$TESTDATA" ] || { echo "SKIP: Testdaten fehlen: $TESTDATA"; exit 77; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
S=$DIST/validator-configuration30x
IN=$WORK/in
OUT=$WORK/out
mkdir "$IN" "$OUT"

# file in the run | source in the test data | verdict | the report's @valid as KoSIT 1.5.0 writes
# it (the rules' own flags: an error lowered by a customLevel keeps it false)
cat >"$WORK/cases" <<'CASES'
Rechnung ä b.xml|xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml|akzeptiert|true
cii.xml|xrechnung-3.0/cii/01.02a-INVOICE_uncefact.xml|akzeptiert|true
herabgestuft.xml|xrechnung-3.0/cii/04.05a-INVOICE_uncefact.xml|akzeptiert|false
br-co-15.xml|invalid/xrechnung-3.0/ubl-br-co-15-no-multiple-bt-110-allowed-test.xml|abgelehnt|false
ohne-szenario.xml|invalid/xrechnung-3.0/ubl006.xml|abgelehnt|false
kaputt.xml|invalid/malformed/ubl007.xml|abgelehnt|false
bild.xml|invalid/malformed/bin001.xml|abgelehnt|false
CASES
while IFS='|' read -r name src verdict valid; do
    cp "$TESTDATA/$src" "$IN/$name"
done <"$WORK/cases"

(cd "$OUT" && "$JAVA" -classpath "${V}libs" -jar "${V}validationtool-1.5.0-standalone.jar" \
    -s "$S/scenarios.xml" -r "$S" -h "$IN/Rechnung ä b.xml" "$IN/cii.xml" "$IN/herabgestuft.xml" "$IN/br-co-15.xml" \
    "$IN/ohne-szenario.xml" "$IN/kaputt.xml" "$IN/bild.xml" >"$WORK/run.out" 2>&1)
check "Rückgabewert = Zahl der abgelehnten Dateien (4)" test $? -eq 4

while IFS='|' read -r name src verdict valid; do
    got=$(awk -v f="$IN/$name" '$0 == "Prüfe " f { on = 1; next } /^Prüfe / { on = 0 } on && /Ergebnis:/ { print $2 }' "$WORK/run.out")
    check "$name: $verdict" test "$got" = "$verdict"
    base=$(printf '%s' "${name%.xml}" | sed 's/ /%20/g; s/ä/%C3%A4/g')
    check "$name: Bericht $base-report.xml" test -s "$OUT/$base-report.xml"
    check "$name: HTML-Bericht $base-report.html" test -s "$OUT/$base-report.html"
    check "$name: valid=\"$valid\"" test "$(xmllint --xpath 'string(/*/@valid)' "$OUT/$base-report.xml")" = "$valid"
done <"$WORK/cases"
check "Bericht nennt das Szenario" grep -q "EN16931 XRechnung (UBL Invoice)" "$OUT/Rechnung%20%C3%A4%20b-report.xml"
check "nur Berichte im Arbeitsordner" test "$(ls "$OUT" | grep -cv -- '-report\.\(xml\|html\)$')" -eq 0
check "Eingaben unverändert" sh -c 'cmp -s "$1" "$2"' _ "$TESTDATA/xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml" "$IN/Rechnung ä b.xml"

(cd "$OUT" && "$JAVA" -jar "${V}validationtool-1.5.0-standalone.jar" -s "$WORK/fehlt.xml" -r "$S" "$IN/cii.xml" >/dev/null 2>&1)
check "fehlende Konfiguration: Rückgabewert 255" test $? -eq 255
[ "$failed" -eq 0 ] && rm -f "$WORK/run.out" || cat "$WORK/run.out"
finish
