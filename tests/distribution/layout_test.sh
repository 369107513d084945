#!/bin/sh
# The installed distribution: every file under its exact name, and each tool runs with the
# command line the runner composes.  Usage: layout_test.sh DISTRIBUTION TESTDATA FIXTURES
DIST=$1
TESTDATA=$2
FIXTURES=$3
. "$(dirname "$0")/common.sh"
skip_unless_installed
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

for f in java/bin/java \
    validator/validationtool-1.5.0-java8-standalone.jar validator/validationtool-1.5.0-standalone.jar \
    validator/libs/Saxon-HE-11.4.jar validator/libs/xmlresolver-4.4.3.jar validator/libs/xmlresolver-4.4.3-data.jar \
    validator-configuration23x/scenarios.xml validator-configuration30x/scenarios.xml \
    apache-fop/fop/build/fop.jar installtools.sh LIESMICH.txt Read.Me; do
    check "vorhanden: $f" test -f "$DIST/$f"
done
for v in 23x 30x; do
    for s in ubl-invoice-xr.xsl ubl-creditnote-xr.xsl cii-xr.xsl xrechnung-html.xsl xr-pdf.xsl \
        common-xr.xsl functions.xsl xr-content.xsl xr-mapping.xsl l10n/de.xml xr-pdf/lib/konstanten.xsl; do
        check "vorhanden: visualization$v/xsl/$s" test -f "$DIST/visualization$v/xsl/$s"
    done
done
check "apache-fop/fop/lib enthält genau die acht Bibliotheken" \
    test "$(cd "$DIST/apache-fop/fop/lib" && ls | LC_ALL=C sort | tr '\n' ' ')" = "$(echo $FOP_LIBS | tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' ')"
check "java ist ein Verweis auf eine Java-Laufzeit" test -L "$DIST/java"
for v in 23x 30x; do
    T=$DIST/visualization$v/business-terms.tsv
    check "Geschäftsbegriffe $v: deutscher Name von BT-131" grep -qx "$(printf 'name\tBT-131\tGesamtpreis (netto)')" "$T"
    check "Geschäftsbegriffe $v: Element von BT-131 (UBL-Position)" \
        grep -qx "$(printf 'path\tBT-131\t/Invoice/InvoiceLine/LineExtensionAmount')" "$T"
done

check "validator --help läuft" sh -c '"$1" -classpath "$2" -jar "$3" --help >/dev/null 2>&1' _ "$JAVA" "${V}libs" "${V}validationtool-1.5.0-standalone.jar"
check "validator ohne -r: Aufruffehler 254" sh -c '"$1" -jar "$2" -s x.xml y.xml >/dev/null 2>&1; test $? -eq 254' _ "$JAVA" "${V}validationtool-1.5.0-standalone.jar"

check "Saxon meldet 11.4" sh -c '"$1" -cp "$2" net.sf.saxon.Version 2>&1 | grep -q "HE 11\.4 "' _ "$JAVA" "$SAXON_CP"

cat >"$WORK/min.fo" <<'FO'
<?xml version="1.0" encoding="UTF-8"?>
<fo:root xmlns:fo="http://www.w3.org/1999/XSL/Format">
  <fo:layout-master-set>
    <fo:simple-page-master master-name="A4" page-height="29.7cm" page-width="21cm" margin="2cm">
      <fo:region-body/>
    </fo:simple-page-master>
  </fo:layout-master-set>
  <fo:page-sequence master-reference="A4">
    <fo:flow flow-name="xsl-region-body"><fo:block>Prüfung R-4711</fo:block></fo:flow>
  </fo:page-sequence>
</fo:root>
FO
(cd "$WORK" && "$JAVA" -cp "$FOP_CP" org.apache.fop.cli.Main min.fo min.pdf >fop.log 2>&1)
check "FOP 2.8 rendert ein minimales FO mit dem Klassenpfad des Runners" test "$(head -c 5 "$WORK/min.pdf" 2>/dev/null)" = "%PDF-"
if command -v pdftotext >/dev/null 2>&1; then
    check "PDF enthält den Text" sh -c 'pdftotext "$1" - | grep -q "R-4711"' _ "$WORK/min.pdf"
fi
check "FOP meldet Version 2.8" sh -c '"$1" -cp "$2" org.apache.fop.cli.Main -version 2>&1 | grep -q "2\.8"' _ "$JAVA" "$FOP_CP"

# A line with two allowances and two charges broke the HTML sheet before the patch; the same
# document goes on through the PDF sheet and FOP, all with the runner's command lines.
X=$DIST/visualization30x/xsl/
cp "$FIXTURES/line-allowances-xr.xml" "$WORK/inv-xr.xml"
(cd "$WORK" && "$JAVA" -cp "$SAXON_CP" net.sf.saxon.Transform -s:inv-xr.xml -xsl:${X}xrechnung-html.xsl -o:inv-.html >html.log 2>&1)
check "HTML-Stylesheet: Position mit zwei Nachlässen" grep -q "20,00; 20,00" "$WORK/inv-.html"
(cd "$WORK" && "$JAVA" -cp "$SAXON_CP" net.sf.saxon.Transform -s:inv-xr.xml -xsl:${X}xr-pdf.xsl -o:inv-.fo >fo.log 2>&1 &&
    "$JAVA" -cp "$FOP_CP" org.apache.fop.cli.Main inv-.fo inv-.pdf >pdf.log 2>&1)
check "PDF-Stylesheet und FOP: Rechnung als PDF" test "$(head -c 5 "$WORK/inv-.pdf" 2>/dev/null)" = "%PDF-"
if command -v pdftotext >/dev/null 2>&1; then
    check "Rechnungs-PDF enthält die Rechnungsnummer" sh -c 'pdftotext "$1" - | grep -q "123456XX"' _ "$WORK/inv-.pdf"
fi

# The runner renders every UBL document with ubl-invoice-xr.xsl, CreditNotes included.
CN=$TESTDATA/edge/ubl-creditnote.xml
if [ -f "$CN" ]; then
    cp "$CN" "$WORK/cn.xml"
    (cd "$WORK" && "$JAVA" -cp "$SAXON_CP" net.sf.saxon.Transform -s:cn.xml -xsl:${X}ubl-invoice-xr.xsl -o:cn-xr.xml >cn.log 2>&1)
    number=$(sed -n 's|.*<cbc:ID>\([^<]*\)</cbc:ID>.*|\1|p' "$CN" | head -n 1)
    check "ubl-invoice-xr.xsl nimmt eine CreditNote ($number)" grep -q "<xr:Invoice_number[^>]*>$number<" "$WORK/cn-xr.xml"
fi
finish
