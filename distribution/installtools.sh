#!/bin/sh
# Installs the Java tool distribution into the folder that holds this script ("Distribution"):
# fetches the pinned artifacts from Maven Central, checks their SHA-256, builds the validator,
# lays everything out in a staging folder and moves it into place only when it is complete.
#
# Runs in two ways: directly (./installtools.sh, from anywhere) or as the window's inst.sh, which
# is this script with a "cd <Distribution>" line in front, run by /bin/sh; $0 is then inst.sh.
# A second run with nothing changed downloads nothing and changes nothing.
#
# Environment (for tests and offline set-ups):
#   BELEGWART_M2_REPO   Maven's local repository (default: <Distribution>/.m2)
#   BELEGWART_MVN_ARGS  extra arguments for every mvn call (e.g. -o)
set -u

# Run as itself, the script lies in the distribution folder; run as inst.sh (or from standard
# input), its "cd" line has already moved there.
case ${0##*/} in
    installtools.sh) DIST=$(cd "$(dirname "$0")" && pwd -P) || exit 1 ;;
    *) DIST=$(pwd -P) ;;
esac
cd "$DIST" || exit 1
if [ ! -f installtools.sh ] || [ ! -f checksums.sha256 ]; then
    echo "FEHLER: $DIST ist kein Distributionsordner (installtools.sh oder checksums.sha256 fehlt)." >&2
    exit 1
fi
LOG=$DIST/install.log

# Folders of the distribution that this script owns; everything else in $DIST is left alone.
ITEMS="java validator validator-configuration23x validator-configuration30x visualization23x visualization30x apache-fop engine profile-rules peppol-rules verapdf"
# The files whose presence makes an installation complete.
REQUIRED="java/bin/java
validator/validationtool-1.5.0-java8-standalone.jar
validator/validationtool-1.5.0-standalone.jar
validator/libs/Saxon-HE-11.4.jar
validator/libs/xmlresolver-4.4.3.jar
validator/libs/xmlresolver-4.4.3-data.jar
validator-configuration23x/scenarios.xml
validator-configuration30x/scenarios.xml
visualization23x/xsl/ubl-invoice-xr.xsl
visualization23x/xsl/ubl-creditnote-xr.xsl
visualization23x/xsl/cii-xr.xsl
visualization23x/xsl/xrechnung-html.xsl
visualization23x/xsl/xr-pdf.xsl
visualization30x/xsl/ubl-invoice-xr.xsl
visualization30x/xsl/ubl-creditnote-xr.xsl
visualization30x/xsl/cii-xr.xsl
visualization30x/xsl/xrechnung-html.xsl
visualization30x/xsl/xr-pdf.xsl
apache-fop/fop/build/fop.jar
apache-fop/fop/lib/batik-all-1.16.jar
apache-fop/fop/lib/commons-io-2.11.0.jar
apache-fop/fop/lib/commons-logging-1.0.4.jar
apache-fop/fop/lib/fontbox-2.0.24.jar
apache-fop/fop/lib/serializer-2.7.2.jar
apache-fop/fop/lib/xml-apis-1.4.01.jar
apache-fop/fop/lib/xml-apis-ext-1.3.04.jar
apache-fop/fop/lib/xmlgraphics-commons-2.8.jar
engine/belegwart-engine.jar
profile-rules/schema/ZF_232/EN16931/FACTUR-X_EN16931.xsd
profile-rules/xslt/ZF_232/FACTUR-X_EN16931.xslt
peppol-rules/2026.5/CEN-EN16931-UBL.xslt
peppol-rules/2026.5/PEPPOL-EN16931-UBL.xslt
verapdf/validation-model-1.26.2.jar
engine/lib/jackson-databind-2.17.2.jar
engine/lib/jackson-core-2.17.2.jar
engine/lib/jackson-annotations-2.17.2.jar"
STAMP=.installed

say() {
    printf '%s\n' "$*"
}

fail() {
    say "FEHLER: $*"
    say "Installation abgebrochen. Die bisherige Distribution bleibt unverändert."
    exit 1
}

# The recipe of an installation: this script, the poms, the pinned checksums, the validator's
# sources, the scenario sources and the Java runtime. A changed recipe means a new installation.
recipe() {
    {
        find installtools.sh pom.xml checksums.sha256 visualization.sha256 profile-rules.sha256 peppol-rules.sha256 validationtool/pom.xml validationtool/src \
            toolengine/pom.xml toolengine/src \
            sheets scenarios -type f ! -name '*~' ! -name README.md 2>/dev/null | LC_ALL=C sort | while IFS= read -r f; do
            sha256sum "$f"
        done
        say "java=$JRE"
    } | sha256sum | cut -d' ' -f1
}

# Prints the required files that are missing in the current folder. Without the scenario
# sources there are no scenario configurations to expect.
missing_files() {
    say "$REQUIRED" | while IFS= read -r f; do
        case $f in validator-configuration*) [ -f "$DIST/scenarios/assemble.sh" ] || continue ;; esac
        [ -f "$f" ] || say "$f"
    done
}

up_to_date() {
    [ -f "$STAMP" ] || return 1
    [ "$(head -n 1 "$STAMP")" = "recipe $(recipe)" ] || return 1
    [ -z "$(missing_files)" ] || return 1
    [ "$(readlink java)" = "$JRE" ] || return 1
    # The manifest covers every installed file: a damaged or edited tool set is installed anew.
    tail -n +2 "$STAMP" | sha256sum -c --quiet --strict >/dev/null 2>&1
}

# Maven's own messages, without the colour codes that Debian's Maven writes even in batch mode.
mvn_run() {
    mvn_out=$STAGE/mvn.out
    # shellcheck disable=SC2086
    mvn -q -B -C -Dstyle.color=never -Dmaven.repo.local="$M2" ${BELEGWART_MVN_ARGS:-} "$@" >"$mvn_out" 2>&1
    mvn_status=$?
    sed 's/\x1b\[[0-9;]*m//g' "$mvn_out" | grep -v '^[[:space:]]*$'
    return $mvn_status
}

# verify DIR CHECKSUMFILE WHAT: every pinned file must be present with exactly its SHA-256.
verify() {
    out=$( (cd "$1" && sha256sum -c --strict "$2") 2>&1)
    status=$?
    if [ $status -ne 0 ]; then
        say "$out" | grep -v ': OK$'
        bad=$(say "$out" | sed -n 's/^\(.*\): FAILED.*$/\1/p' | tr '\n' ' ')
        if [ -n "$bad" ]; then
            fail "Prüfsumme (SHA-256) stimmt nicht für $3: $bad- die Datei ist nicht die festgelegte Version oder wurde verändert."
        fi
        fail "Prüfsummen für $3 konnten nicht geprüft werden (Datei fehlt oder Prüfsummenliste fehlerhaft)."
    fi
}

# The classes that the engine loads for a check, as a class-data-sharing archive beside its jar
# (engine/belegwart-engine.jsa): a start maps them instead of loading them one by one. Made in
# place, because the archive names the jars by their paths; the engine starts without it as well,
# so a failure here costs speed only. (A dynamic archive crashed Debian's OpenJDK 17; this is the
# static one, from a list of the classes that a preload and one check load.)
engine_archive() {
    archive=$DIST/engine/belegwart-engine.jsa
    rm -f "$archive" "$archive.new"
    cfg=$DIST/validator-configuration30x
    [ -f "$cfg/scenarios.xml" ] || return 0
    mkdir -p "$STAGE/sample" || return 0
    # A small UBL invoice: not valid, but it takes the whole way through validation and both renderings.
    cat >"$STAGE/sample/r.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<ubl:Invoice xmlns:ubl="urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"
    xmlns:cac="urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2"
    xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2">
  <cbc:CustomizationID>urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0</cbc:CustomizationID>
  <cbc:ID>R-1</cbc:ID>
  <cbc:IssueDate>2024-01-01</cbc:IssueDate>
  <cbc:DocumentCurrencyCode>EUR</cbc:DocumentCurrencyCode>
  <cac:InvoiceLine><cbc:ID>1</cbc:ID><cbc:InvoicedQuantity unitCode="C62">1</cbc:InvoicedQuantity>
    <cbc:LineExtensionAmount currencyID="EUR">1.00</cbc:LineExtensionAmount>
    <cac:Item><cbc:Name>Artikel</cbc:Name></cac:Item>
    <cac:Price><cbc:PriceAmount currencyID="EUR">1.00</cbc:PriceAmount></cac:Price></cac:InvoiceLine>
</ubl:Invoice>
XML
    printf '{"id":"1","op":"all","file":"%s","scenarios":"%s/scenarios.xml","repository":"%s","visualization":"%s/visualization30x/xsl/","ubl":true}\n' \
        "$STAGE/sample/r.xml" "$cfg" "$cfg" "$DIST" >"$STAGE/sample/requests"
    say "Lege das Klassenarchiv der Engine an ..."
    (cd "$DIST" && "$DIST/java/bin/java" -Xshare:off -XX:DumpLoadedClassList="$STAGE/engine.classlist" \
        -jar engine/belegwart-engine.jar --jobs 1 <"$STAGE/sample/requests" >/dev/null 2>&1 &&
        "$DIST/java/bin/java" -Xshare:dump -XX:SharedClassListFile="$STAGE/engine.classlist" \
            -XX:SharedArchiveFile="$archive.new" -jar engine/belegwart-engine.jar --help >/dev/null 2>&1) &&
        mv "$archive.new" "$archive" ||
        { rm -f "$archive.new"; say "WARNUNG: Das Klassenarchiv der Engine ließ sich nicht anlegen; sie startet ohne."; }
}

install() {
    say "=== Installation der Werkzeuge: $(date '+%Y-%m-%d %H:%M:%S') in $DIST"

    # The Java runtime that java/ points to: the one on the search path.
    JRE=""
    if command -v java >/dev/null 2>&1; then
        JRE=$(dirname "$(dirname "$(readlink -f "$(command -v java)")")")
    fi

    # One installation at a time.
    (: >>"$DIST/.install.lock") 2>/dev/null || fail "Der Ordner $DIST ist nicht beschreibbar."
    exec 9>>"$DIST/.install.lock"
    if command -v flock >/dev/null 2>&1 && ! flock -n 9; then
        fail "Eine andere Installation läuft bereits in $DIST."
    fi

    # An installed, unchanged distribution does not need Maven.
    if [ -n "$JRE" ] && up_to_date; then
        say "Die Werkzeuge sind bereits vollständig installiert; nichts zu tun."
        exit 0
    fi

    missing=""
    command -v java >/dev/null 2>&1 || missing="$missing, Java (java)"
    command -v mvn >/dev/null 2>&1 || missing="$missing, Maven (mvn)"
    if [ -n "$missing" ]; then
        say "FEHLER: Es fehlen: ${missing#, }."
        say "Bitte installieren Sie sie mit:"
        say "  sudo apt-get install default-jre-headless maven"
        say "und starten Sie die Installation danach erneut."
        exit 1
    fi
    [ -x "$JRE/bin/java" ] || fail "Die Java-Laufzeit unter $JRE ist unvollständig (bin/java fehlt)."
    M2=${BELEGWART_M2_REPO:-$DIST/.m2}

    # Leftovers of an interrupted run.
    rm -rf "$DIST"/.staging.* 2>/dev/null
    STAGE=$(mktemp -d "$DIST/.staging.XXXXXX") || fail "Kein Staging-Ordner in $DIST anlegbar (Schreibrechte?)."
    trap 'rm -rf "$STAGE"' EXIT
    trap 'exit 130' INT TERM HUP
    TREE=$STAGE/tree
    mkdir -p "$TREE"

    say "Lade die Werkzeuge von Maven Central ..."
    mvn_run -f "$DIST/pom.xml" dependency:copy@fetch dependency:unpack@stylesheets dependency:unpack@profilerules dependency:unpack@peppolrules \
        -Dtools.artifacts="$STAGE/artifacts" -Dtools.stylesheets="$STAGE/xsl" -Dtools.profilerules="$STAGE/profile-rules" \
        -Dtools.peppolrules="$STAGE/peppol-unpacked" \
        -Dtools.build="$STAGE/mvn-target" ||
        fail "Download der Werkzeuge fehlgeschlagen (Netzwerk? Maven Central erreichbar?)."
    verify "$STAGE/artifacts" "$DIST/checksums.sha256" "die Werkzeuge"

    if [ -f "$DIST/scenarios/assemble.sh" ]; then
        say "Lade die Prüfregeln (XRechnung, EN 16931) und Schemas ..."
        mvn_run -f "$DIST/scenarios/pom.xml" dependency:copy-dependencies -DoutputDirectory="$STAGE/rules" ||
            fail "Download der Prüfregeln fehlgeschlagen."
        verify "$STAGE/rules" "$DIST/scenarios/checksums.sha256" "die Prüfregeln"
    else
        say "WARNUNG: scenarios/assemble.sh fehlt; die Szenario-Konfigurationen werden nicht angelegt."
    fi

    say "Baue den Validator ..."
    mvn_run -f "$DIST/validationtool/pom.xml" package -Dvalidator.build="$STAGE/validator-build" ||
        fail "Bau des Validators fehlgeschlagen."
    # The resident engine calls the validator's classes and FOP; it is compiled against the very
    # jars it runs with.
    say "Baue die Engine ..."
    mvn_run -f "$DIST/toolengine/pom.xml" package -Dengine.build="$STAGE/engine-build" \
        -Dvalidator.jar="$STAGE/validator-build/validationtool-1.5.0-standalone.jar" \
        -Dfop.jar="$STAGE/artifacts/fop-2.8.jar" -Dxmlgraphics.jar="$STAGE/artifacts/xmlgraphics-commons-2.8.jar" \
        -Djackson.folder="$STAGE/artifacts" ||
        fail "Bau der Engine fehlgeschlagen."

    say "Lege die Distribution an ..."
    A=$STAGE/artifacts
    ln -s "$JRE" "$TREE/java"
    mkdir -p "$TREE/validator/libs" "$TREE/apache-fop/fop/build" "$TREE/apache-fop/fop/lib" "$TREE/engine/lib" || fail "Anlegen der Ordner fehlgeschlagen."
    ok=1
    cp "$STAGE/validator-build/validationtool-1.5.0-standalone.jar" "$TREE/validator/validationtool-1.5.0-standalone.jar" || ok=0
    cp "$STAGE/validator-build/validationtool-1.5.0-standalone.jar" "$TREE/validator/validationtool-1.5.0-java8-standalone.jar" || ok=0
    cp "$A/Saxon-HE-11.4.jar" "$A/xmlresolver-4.4.3.jar" "$A/xmlresolver-4.4.3-data.jar" "$TREE/validator/libs/" || ok=0
    cp "$A/fop-2.8.jar" "$TREE/apache-fop/fop/build/fop.jar" || ok=0
    cp "$STAGE/engine-build/belegwart-engine.jar" "$TREE/engine/belegwart-engine.jar" || ok=0
    cp "$A/jackson-databind-2.17.2.jar" "$A/jackson-core-2.17.2.jar" "$A/jackson-annotations-2.17.2.jar" "$TREE/engine/lib/" || ok=0
    for j in batik-all-1.16.jar commons-io-2.11.0.jar commons-logging-1.0.4.jar fontbox-2.0.24.jar \
        serializer-2.7.2.jar xml-apis-1.4.01.jar xml-apis-ext-1.3.04.jar xmlgraphics-commons-2.8.jar; do
        cp "$A/$j" "$TREE/apache-fop/fop/lib/" || ok=0
    done
    # veraPDF and what it needs, for the engine's PDF/A check (its manifest names them).
    mkdir -p "$TREE/verapdf" || ok=0
    for j in jaxb-api-2.4.0-b180830.0359.jar rhino-1.7.13.jar metadata-fixer-1.26.2.jar pdf-model-1.26.1.jar parser-1.26.1.jar core-1.26.2.jar \
        javax.activation-api-1.2.0.jar feature-reporting-1.26.2.jar stax-utils-20070216.jar jaxb-core-2.3.0.1.jar jaxb-impl-2.3.2.jar verapdf-xmp-core-1.26.2.jar validation-model-1.26.2.jar; do
        cp "$A/$j" "$TREE/verapdf/" || ok=0
    done
    [ $ok = 1 ] || fail "Kopieren der Werkzeuge fehlgeschlagen."

    # Visualisation: the style sheets folder of the pinned jar, with three changes (see README.md),
    # checked afterwards against visualization.sha256.
    X=$STAGE/xsl/stylesheets
    # An invoice line with several allowances or charges gave format-number a sequence.
    sed -e "s#format-number(\(xr:INVOICE_LINE_\(ALLOWANCES\|CHARGES\)/xr:[A-Za-z_]*\),'\#\#\#.\#\#\#,00','decimal')#string-join(for \$v in \1 return format-number(\$v,'\#\#\#.\#\#\#,00','decimal'),'; ')#" \
        "$X/xrechnung-html.xsl" >"$X/xrechnung-html.xsl.new" && mv "$X/xrechnung-html.xsl.new" "$X/xrechnung-html.xsl" ||
        fail "Anpassen von xrechnung-html.xsl fehlgeschlagen."
    # The runner's Saxon call passes no parameters: FOP is the formatter, so make it the default.
    sed -e 's#<xsl:param name="foengine"/>#<xsl:param name="foengine" select="'"'fop'"'"/>#' \
        "$X/xr-pdf.xsl" >"$X/xr-pdf.xsl.new" && mv "$X/xr-pdf.xsl.new" "$X/xr-pdf.xsl" ||
        fail "Anpassen von xr-pdf.xsl fehlgeschlagen."
    # The source paths of the intermediate document number an element among its siblings of the
    # same name by counting them, quadratic in the invoice lines: the numbers come from a table
    # made once per document (sheets/sibling-number.xsl), the output stays the same.
    for f in ubl-invoice-xr.xsl ubl-creditnote-xr.xsl cii-xr.xsl; do
        sed -e 's#test="preceding-sibling::\*\[name(\.) = name(current())\] or following-sibling::\*\[name(\.) = name(current())\]"#test="exists(xr:sibling-number(.))"#' \
            -e 's#select="count(preceding-sibling::\*\[name(\.) = name(current())\]) + 1"#select="xr:sibling-number(.)"#' \
            -e 's#^\([ \t]*\)<xsl:import href="VATEX.xsl" */>.*$#&\n\1<xsl:include href="sibling-number.xsl"/>#' \
            "$X/$f" >"$X/$f.new" && mv "$X/$f.new" "$X/$f" || fail "Anpassen von $f fehlgeschlagen."
    done
    cp "$DIST/sheets/sibling-number.xsl" "$X/sibling-number.xsl" || fail "Einsetzen von sibling-number.xsl fehlgeschlagen."
    # The runner renders every UBL document with ubl-invoice-xr.xsl: ours dispatches on the root
    # element, the original keeps its content under another name.
    mv "$X/ubl-invoice-xr.xsl" "$X/ubl-invoice-only-xr.xsl" && cp "$DIST/sheets/ubl-invoice-xr.xsl" "$X/ubl-invoice-xr.xsl" ||
        fail "Einsetzen von ubl-invoice-xr.xsl fehlgeschlagen."
    # The HTML sheet put invoice values unescaped into a script handler and any address into
    # href: ours replaces that one template and imports the original for everything else.
    mv "$X/xrechnung-html.xsl" "$X/xrechnung-html-only.xsl" && cp "$DIST/sheets/xrechnung-html.xsl" "$X/xrechnung-html.xsl" ||
        fail "Einsetzen von xrechnung-html.xsl fehlgeschlagen."
    # The HTML rendering links the viewer's style sheet and script by bare name.
    mv "$STAGE/xsl/xrechnung-viewer.css" "$STAGE/xsl/xrechnung-viewer.js" "$X/" ||
        fail "Style und Skript der HTML-Ansicht fehlen im Visualisierungspaket."
    verify "$X" "$DIST/visualization.sha256" "die Visualisierungs-Stylesheets"
    # The ZUGFeRD/Factur-X profile rules: data files only, each pinned.
    verify "$STAGE/profile-rules" "$DIST/profile-rules.sha256" "die ZUGFeRD/Factur-X-Profilregeln"
    cp -R "$STAGE/profile-rules" "$TREE/profile-rules" || fail "Kopieren der Profilregeln fehlgeschlagen."
    # The Peppol BIS Billing rules: the two sheets of one release, without the jar's folder path.
    mkdir -p "$STAGE/peppol-rules/2026.5" &&
        mv "$STAGE/peppol-unpacked/external/schematron/openpeppol/2026.5/xslt/"*.xslt "$STAGE/peppol-rules/2026.5/" ||
        fail "Die Peppol-Regeln fehlen im Regelpaket."
    verify "$STAGE/peppol-rules" "$DIST/peppol-rules.sha256" "die Peppol-Regeln"
    cp -R "$STAGE/peppol-rules" "$TREE/peppol-rules" || fail "Kopieren der Peppol-Regeln fehlgeschlagen."
    for v in 23x 30x; do
        mkdir -p "$TREE/visualization$v" && cp -R "$X" "$TREE/visualization$v/xsl" ||
            fail "Kopieren der Stylesheets fehlgeschlagen."
    done
    # The business terms' German labels and the invoice elements they are read from, as a table
    # for the readable places of findings (sheets/business-terms.xsl says its form).
    "$JRE/bin/java" -cp "$A/Saxon-HE-11.4.jar:$A/xmlresolver-4.4.3.jar" net.sf.saxon.Transform \
        -xsl:"$DIST/sheets/business-terms.xsl" -s:"$X/l10n/de.xml" -o:"$STAGE/business-terms.tsv" >/dev/null 2>&1 &&
        cp "$STAGE/business-terms.tsv" "$TREE/visualization23x/" && cp "$STAGE/business-terms.tsv" "$TREE/visualization30x/" ||
        fail "Anlegen der Tabelle der Geschäftsbegriffe (business-terms.tsv) fehlgeschlagen."

    if [ -f "$DIST/scenarios/assemble.sh" ]; then
        sh "$DIST/scenarios/assemble.sh" "$STAGE/rules" "$TREE" || fail "Anlegen der Szenario-Konfigurationen fehlgeschlagen."
    fi

    # Complete? Checked in the staging folder, before anything in place is touched.
    gone=$(cd "$TREE" && missing_files)
    [ -z "$gone" ] || fail "Die neue Distribution ist unvollständig, es fehlen: $gone"
    "$TREE/java/bin/java" -jar "$TREE/validator/validationtool-1.5.0-standalone.jar" --help >/dev/null 2>&1 ||
        fail "Der gebaute Validator startet nicht."
    "$TREE/java/bin/java" -jar "$TREE/engine/belegwart-engine.jar" --help >/dev/null 2>&1 ||
        fail "Die gebaute Engine startet nicht."

    # Manifest of every installed file, taken in the staging folder.
    (cd "$TREE" && find . -path ./java -prune -o -type f -print | sed 's#^\./##' | LC_ALL=C sort |
        while IFS= read -r f; do sha256sum "$f"; done) >"$STAGE/manifest" || fail "Manifest nicht erstellbar."

    # Swap in: each old folder goes aside, the new one takes its place; any failure puts the
    # old ones back. An interruption is held off until the swap is over.
    mkdir "$STAGE/previous" || fail "Staging-Ordner nicht beschreibbar."
    trap '' INT TERM HUP
    moved=""
    swapped=1
    for item in $ITEMS; do
        [ -e "$TREE/$item" ] || [ -L "$TREE/$item" ] || continue
        if [ -e "$item" ] || [ -L "$item" ]; then
            mv "$item" "$STAGE/previous/$item" || { swapped=0; break; }
        fi
        if ! mv "$TREE/$item" "$item"; then
            if [ -e "$STAGE/previous/$item" ] || [ -L "$STAGE/previous/$item" ]; then
                mv "$STAGE/previous/$item" "$item"
            fi
            swapped=0
            break
        fi
        moved="$moved $item"
    done
    if [ $swapped = 0 ]; then
        for item in $moved; do
            rm -rf "$item"
            if [ -e "$STAGE/previous/$item" ] || [ -L "$STAGE/previous/$item" ]; then
                mv "$STAGE/previous/$item" "$item"
            fi
        done
        fail "Die neue Distribution konnte nicht an ihren Platz gebracht werden."
    fi
    { say "recipe $(recipe)"; cat "$STAGE/manifest"; } >"$STAMP.new" && mv "$STAMP.new" "$STAMP"
    engine_archive
    say "Installation abgeschlossen: $DIST"
    exit 0
}

# Output goes to the terminal and is appended to install.log; when the caller already sends it
# there (the window does), it is not written twice.
if [ -n "${BELEGWART_INSTALL_CHILD:-}" ] || [ /dev/stdout -ef "$LOG" ]; then
    install
fi
rcfile=$(mktemp) || exit 1
{
    (
        BELEGWART_INSTALL_CHILD=1
        export BELEGWART_INSTALL_CHILD
        install
    )
    echo $? >"$rcfile"
} 2>&1 | tee -a "$LOG"
rc=$(cat "$rcfile" 2>/dev/null)
rm -f "$rcfile"
exit "${rc:-1}"
