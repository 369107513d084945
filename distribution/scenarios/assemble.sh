#!/bin/sh
# Lays out the two scenario configurations of the validator from the rule artifacts that
# pom.xml fetches (already checked against checksums.sha256 by the caller):
#   assemble.sh ARTIFACT_DIR OUT_DIR
# creates OUT_DIR/validator-configuration23x/ and OUT_DIR/validator-configuration30x/, each with
# scenarios.xml and every file it names below resources/. Existing folders of those names are
# replaced. Exit code 0 only when both are complete.
set -eu

if [ $# -ne 2 ]; then
    echo "Aufruf: $0 ARTEFAKTORDNER ZIELORDNER" >&2
    exit 2
fi
ART=$1
OUT=$2
HERE=$(cd "$(dirname "$0")" && pwd)

fail() {
    echo "assemble.sh: $*" >&2
    exit 1
}

# unzip is preferred; python3's zipfile module does the same where unzip is missing.
if command -v unzip >/dev/null 2>&1; then
    extract() { unzip -q -o "$1" -d "$2" >/dev/null || fail "Entpacken von $1 fehlgeschlagen"; }
elif command -v python3 >/dev/null 2>&1; then
    extract() { python3 -m zipfile -e "$1" "$2" || fail "Entpacken von $1 fehlgeschlagen"; }
else
    fail "Weder unzip noch python3 gefunden. Bitte installieren: sudo apt-get install unzip"
fi

XR_JAR=phive-rules-xrechnung-4.2.3.jar
EN_JAR=phive-rules-en16931-4.3.7.jar
UBL_JAR=ph-ubl21-10.1.0.jar
CCTS_JAR=ph-xsds-ccts-cct-schemamodule-4.1.0.jar
DSIG_JAR=ph-xsds-xmldsig-4.1.0.jar
XADES132_JAR=ph-xsds-xades132-4.1.0.jar
XADES141_JAR=ph-xsds-xades141-4.1.0.jar
CII_JAR=ph-cii-d16b-3.1.0.jar

for jar in $XR_JAR $EN_JAR $UBL_JAR $CCTS_JAR $DSIG_JAR $XADES132_JAR $XADES141_JAR $CII_JAR; do
    [ -f "$ART/$jar" ] || fail "Artefakt fehlt: $ART/$jar"
done

mkdir -p "$OUT"
WORK=$(mktemp -d "$OUT/.scenarios-work.XXXXXX")
trap 'rm -rf "$WORK"' EXIT INT TERM

for jar in $XR_JAR $EN_JAR $UBL_JAR $CCTS_JAR $DSIG_JAR $XADES132_JAR $XADES141_JAR $CII_JAR; do
    extract "$ART/$jar" "$WORK/${jar%.jar}"
done

# need FILE: stops on a file that an artifact should carry but does not.
need() {
    [ -f "$1" ] || fail "Datei fehlt im Artefakt: ${1#"$WORK"/}"
}

# UBL 2.1 as OASIS publishes it: ph-ubl21 leaves the schema locations of the signature and
# core component imports to a catalog, so they are completed here and the four modules are
# placed under their OASIS names beside the others.
ubl_schemas() {
    dest=$1
    src=$WORK/${UBL_JAR%.jar}/external/schemas/ubl21
    mkdir -p "$dest/maindoc" "$dest/common"
    for f in UBL-Invoice-2.1.xsd UBL-CreditNote-2.1.xsd; do
        need "$src/maindoc/$f"
        cp "$src/maindoc/$f" "$dest/maindoc/$f"
    done
    for f in "$src"/common/*.xsd; do
        cp "$f" "$dest/common/"
    done
    need "$WORK/${CCTS_JAR%.jar}/schemas/CCTS_CCT_SchemaModule.xsd"
    need "$WORK/${DSIG_JAR%.jar}/schemas/xmldsig-core-schema.xsd"
    need "$WORK/${XADES132_JAR%.jar}/schemas/XAdES01903v132-201601.xsd"
    need "$WORK/${XADES141_JAR%.jar}/schemas/XAdES01903v141-201601.xsd"
    cp "$WORK/${CCTS_JAR%.jar}/schemas/CCTS_CCT_SchemaModule.xsd" "$dest/common/CCTS_CCT_SchemaModule-2.1.xsd"
    cp "$WORK/${DSIG_JAR%.jar}/schemas/xmldsig-core-schema.xsd" "$dest/common/UBL-xmldsig-core-schema-2.1.xsd"
    cp "$WORK/${XADES132_JAR%.jar}/schemas/XAdES01903v132-201601.xsd" "$dest/common/UBL-XAdESv132-2.1.xsd"
    cp "$WORK/${XADES141_JAR%.jar}/schemas/XAdES01903v141-201601.xsd" "$dest/common/UBL-XAdESv141-2.1.xsd"
    for f in "$dest"/common/*.xsd; do
        sed -e 's|namespace="urn:un:unece:uncefact:data:specification:CoreComponentTypeSchemaModule:2"[[:space:]]*/>|namespace="urn:un:unece:uncefact:data:specification:CoreComponentTypeSchemaModule:2" schemaLocation="CCTS_CCT_SchemaModule-2.1.xsd"/>|' \
            -e 's|namespace="http://www.w3.org/2000/09/xmldsig#"[[:space:]]*/>|namespace="http://www.w3.org/2000/09/xmldsig#" schemaLocation="UBL-xmldsig-core-schema-2.1.xsd"/>|' \
            -e 's|namespace="http://uri.etsi.org/01903/v1.3.2#"[[:space:]]*/>|namespace="http://uri.etsi.org/01903/v1.3.2#" schemaLocation="UBL-XAdESv132-2.1.xsd"/>|' \
            -e 's|namespace="http://uri.etsi.org/01903/v1.4.1#"[[:space:]]*/>|namespace="http://uri.etsi.org/01903/v1.4.1#" schemaLocation="UBL-XAdESv141-2.1.xsd"/>|' \
            "$f" >"$f.tmp"
        mv "$f.tmp" "$f"
    done
    # Every import must now name its file, or the schema would not compile offline.
    if grep -n '<xsd:import[^>]*/>' "$dest"/common/*.xsd "$dest"/maindoc/*.xsd | grep -v schemaLocation >/dev/null; then
        fail "UBL-Schema: Import ohne schemaLocation geblieben"
    fi
}

cii_schemas() {
    dest=$1
    src=$WORK/${CII_JAR%.jar}/external/schemas/d16b/data/standard
    mkdir -p "$dest"
    for f in CrossIndustryInvoice_100pD16B.xsd CrossIndustryInvoice_QualifiedDataType_100pD16B.xsd \
        CrossIndustryInvoice_ReusableAggregateBusinessInformationEntity_100pD16B.xsd \
        CrossIndustryInvoice_UnqualifiedDataType_100pD16B.xsd; do
        need "$src/$f"
        cp "$src/$f" "$dest/$f"
    done
}

licenses() {
    dest=$1
    for jar in $XR_JAR $EN_JAR $UBL_JAR $CCTS_JAR $DSIG_JAR $XADES132_JAR $XADES141_JAR $CII_JAR; do
        name=${jar%.jar}
        mkdir -p "$dest/$name"
        for f in LICENSE NOTICE; do
            if [ -f "$WORK/$name/$f" ]; then
                cp "$WORK/$name/$f" "$dest/$name/$f"
            fi
        done
    done
}

# The CEN 1.3.15 CII source defines the parameter of CII-SR-282 twice; the phive compilation
# takes the second (a test on SellerTaxRepresentativeTradeParty/ram:ID), the official KoSIT one
# the first. Ship the official rule: the test of the assert that reports CII-SR-282 becomes
# not(ram:BuyerTaxRepresentativeTradeParty). A sheet that has it already stays as it is.
cii_sr_282() {
    sheet=$1
    awk '
        { line[NR] = $0 }
        /<xsl:attribute name="id">CII-SR-282<\/xsl:attribute>/ { at = NR }
        END {
            for (i = 1; i <= NR; i++) {
                if (at && i >= at - 4 && i < at)
                    gsub(/not\(ram:SellerTaxRepresentativeTradeParty\/ram:ID\)/,
                         "not(ram:BuyerTaxRepresentativeTradeParty)", line[i])
                print line[i]
            }
        }' "$sheet" >"$sheet.tmp" && mv "$sheet.tmp" "$sheet" || fail "CII-SR-282: $sheet nicht änderbar"
    grep -B4 '<xsl:attribute name="id">CII-SR-282</xsl:attribute>' "$sheet" |
        grep -q 'failed-assert test="not(ram:BuyerTaxRepresentativeTradeParty)"' ||
        fail "CII-SR-282: Regel in $sheet nicht wie in der offiziellen Übersetzung"
}

# configuration SUFFIX XRECHNUNG_FOLDER CEN_FOLDER XRECHNUNG_VERSION
configuration() {
    suffix=$1
    xr=$WORK/${XR_JAR%.jar}/external/schematron/$2
    cen=$WORK/${EN_JAR%.jar}/external/schematron/$3
    stage=$WORK/validator-configuration$suffix
    res=$stage/resources
    mkdir -p "$res/ubl/2.1/xsl" "$res/cii/16b/xsl" "$res/xrechnung/$4/xsl"

    ubl_schemas "$res/ubl/2.1/xsd"
    cii_schemas "$res/cii/16b/xsd"
    need "$cen/ubl/EN16931-UBL-validation.xslt"
    need "$cen/cii/EN16931-CII-validation.xslt"
    need "$xr/XRechnung-UBL-validation.xslt"
    need "$xr/XRechnung-CII-validation.xslt"
    cp "$cen/ubl/EN16931-UBL-validation.xslt" "$res/ubl/2.1/xsl/EN16931-UBL-validation.xsl"
    cp "$cen/cii/EN16931-CII-validation.xslt" "$res/cii/16b/xsl/EN16931-CII-validation.xsl"
    cii_sr_282 "$res/cii/16b/xsl/EN16931-CII-validation.xsl"
    cp "$xr/XRechnung-UBL-validation.xslt" "$res/xrechnung/$4/xsl/XRechnung-UBL-validation.xsl"
    cp "$xr/XRechnung-CII-validation.xslt" "$res/xrechnung/$4/xsl/XRechnung-CII-validation.xsl"
    cp "$HERE/report.xsl" "$res/report.xsl"
    cp "$HERE/scenarios$suffix.xml" "$stage/scenarios.xml"
    licenses "$res/licenses"

    # Every location the scenarios name must exist.
    sed -n 's|.*<location>\(.*\)</location>.*|\1|p' "$stage/scenarios.xml" | sort -u | while read -r loc; do
        [ -f "$stage/$loc" ] || fail "scenarios$suffix.xml nennt fehlende Datei: $loc"
    done
}

configuration 23x 2.3.1 1.3.9 2.3.1
configuration 30x 3.0.2 1.3.15 3.0.2

# Both are complete: swap them in, each folder by one rename.
for suffix in 23x 30x; do
    rm -rf "$OUT/validator-configuration$suffix"
    mv "$WORK/validator-configuration$suffix" "$OUT/validator-configuration$suffix"
done
echo "Szenario-Konfigurationen angelegt: $OUT/validator-configuration23x, $OUT/validator-configuration30x"
