#!/bin/sh
# The resident engine answers exactly as the tool runs do. Every XML file of the test data goes
# through one engine process and through one validator call; their reports must be equal but
# for the time of the check (so verdict and findings are). On a sample, the HTML rendering must be
# byte-identical to the two Saxon runs and the PDF's text and page count equal to the FOP run.
# Then the engine's faults: a rule set whose files are missing, a document type declaration;
# names with characters outside the BMP and control characters; the end of its input.
# Usage: engine_test.sh DISTRIBUTION TESTDATA FIXTURES
DIST=$(cd "$1" && pwd) || exit 1
TESTDATA=$2
. "$(dirname "$0")/common.sh"
skip_unless_installed
[ -f "$DIST/engine/belegwart-engine.jar" ] || { echo "SKIP: keine Engine in $DIST"; exit 77; }
[ -f "$TESTDATA/expected.tsv" ] || { echo "SKIP: keine Testdaten"; exit 77; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/v23x" "$WORK/v30x" "$WORK/e" "$WORK/out23x" "$WORK/out30x" "$WORK/s"

cfg() { echo "$DIST/validator-configuration$1"; }
# ask REQUESTS ANSWERS JOBS: the engine on the requests; its input stays open until every request
# is answered or the engine has ended (at the end of its input the engine drops its work).
ask() {
    rm -f "$WORK/in"
    mkfifo "$WORK/in"
    "$JAVA" -jar "$DIST/engine/belegwart-engine.jar" --jobs "$3" <"$WORK/in" >"$2" 2>>"$WORK/engine.log" &
    engine=$!
    exec 8>"$WORK/in"
    cat "$1" >&8
    want=$(grep -c . "$1")
    while kill -0 "$engine" 2>/dev/null && [ "$(grep -c '"id"' "$2")" -lt "$want" ]; do sleep 0.1; done
    exec 8>&-
    wait "$engine"
}
request() { # ID OP FILE RULESET UBL
    printf '{"id":"%s","op":"%s","file":"%s","scenarios":"%s/scenarios.xml","repository":"%s","visualization":"%s/visualization30x/xsl/","ubl":%s}\n' \
        "$1" "$2" "$3" "$(cfg "$4")" "$(cfg "$4")" "$DIST" "$5"
}

# Each file under a flat name (no name of the test data needs JSON escaping), in the rule set
# that its version asks for.
(cd "$TESTDATA" && find . -name '*.xml' ! -path './reference/*' | sed 's#^\./##' | LC_ALL=C sort) >"$WORK/files"
n=0
while IFS= read -r f; do
    flat=$(printf '%s' "$f" | tr '/' '_')
    case $f in *2.3*) rs=23x ;; *) rs=30x ;; esac
    cp "$TESTDATA/$f" "$WORK/v$rs/$flat"
    cp "$TESTDATA/$f" "$WORK/e/$flat"
    n=$((n + 1))
    request "$n" validate "$WORK/e/$flat" "$rs" true >>"$WORK/requests"
done <"$WORK/files"

start=$(date +%s)
for rs in 23x 30x; do
    (cd "$WORK/out$rs" && "$JAVA" -jar "${V}validationtool-1.5.0-standalone.jar" -s "$(cfg $rs)/scenarios.xml" \
        -r "$(cfg $rs)" -h -o "$WORK/out$rs" "$WORK/v$rs"/*.xml >"$WORK/validator$rs.log" 2>&1)
done
mid=$(date +%s)
ask "$WORK/requests" "$WORK/answers" 2
end=$(date +%s)
echo "# $n Dateien: Validator (zwei Aufrufe) $((mid - start)) s, Engine (ein Prozess) $((end - mid)) s"
check "die Engine beantwortet jeden Auftrag" test "$(grep -c '"ok":true' "$WORK/answers")" -eq "$n"

# The time of the check, in the report and in its HTML table.
strip() { sed -E 's#[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(Z|[+-][0-9]{2}:[0-9]{2})#ZEIT#g' "$1"; }
differ=""
while IFS= read -r f; do
    flat=$(printf '%s' "$f" | tr '/' '_')
    case $f in *2.3*) rs=23x ;; *) rs=30x ;; esac
    base=${flat%.xml}
    strip "$WORK/e/$base-report.xml" >"$WORK/stripped" 2>/dev/null
    strip "$WORK/out$rs/$base-report.xml" 2>/dev/null | cmp -s - "$WORK/stripped" || differ="$differ $f"
    [ -s "$WORK/stripped" ] || differ="$differ $f(fehlt)"
    strip "$WORK/e/$base-report.html" >"$WORK/stripped" 2>/dev/null
    strip "$WORK/out$rs/$base-report.html" 2>/dev/null | cmp -s - "$WORK/stripped" || differ="$differ $f(html)"
done <"$WORK/files"
check "Prüfberichte (XML ohne Zeitstempel, HTML) gleich für alle $n Dateien${differ:+; abweichend:$differ}" test -z "$differ"

# Renderings of the sample against the runner's Saxon and FOP command lines. Saxon takes the
# sample a folder at a time (one compilation per sheet, each file transformed as on its own).
X=$DIST/visualization30x/xsl
: >"$WORK/requests2"
i=0
# The ZUGFeRD sample is the XML attachment of one of the PDFs.
qpdf --show-attachment=factur-x.xml "$TESTDATA/zugferd-pdf/facturx-invoice_EN16931.pdf" >"$WORK/zugferd.xml" 2>/dev/null ||
    qpdf --show-attachment=zugferd-invoice.xml "$TESTDATA/zugferd-pdf/zugferd_2p1_BASIC_Taxifahrt.pdf" >"$WORK/zugferd.xml" 2>/dev/null
mkdir -p "$WORK/s/ubl" "$WORK/s/cii" "$WORK/s/xr" "$WORK/s/html" "$WORK/s/fo" "$WORK/s/pdf"
for f in xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml xrechnung-3.0/cii/01.02a-INVOICE_uncefact.xml \
    xrechnung-2.3/ubl/01.01a-INVOICE_ubl.xml xrechnung-2.3/cii/01.02a-INVOICE_uncefact.xml \
    visualization/maxRechnung_creditnote.xml zugferd-cii.xml; do
    src=$TESTDATA/$f
    [ "$f" = zugferd-cii.xml ] && src=$WORK/zugferd.xml
    [ -s "$src" ] || continue
    i=$((i + 1))
    case $f in *cii*|*uncefact*) ubl=false; syntax=cii ;; *) ubl=true; syntax=ubl ;; esac
    cp "$src" "$WORK/s/$syntax/$i.xml"
    mkdir -p "$WORK/e2/$i"
    cp "$src" "$WORK/e2/$i/r.xml"
    request "$i" all "$WORK/e2/$i/r.xml" 30x "$ubl" >>"$WORK/requests2"
    echo "$f" >"$WORK/s/name$i"
done
(cd "$WORK/s" && "$JAVA" -cp "$SAXON_CP" net.sf.saxon.Transform -s:ubl -xsl:"$X/ubl-invoice-xr.xsl" -o:xr &&
    "$JAVA" -cp "$SAXON_CP" net.sf.saxon.Transform -s:cii -xsl:"$X/cii-xr.xsl" -o:xr &&
    "$JAVA" -cp "$SAXON_CP" net.sf.saxon.Transform -s:xr -xsl:"$X/xrechnung-html.xsl" -o:html &&
    "$JAVA" -cp "$SAXON_CP" net.sf.saxon.Transform -s:xr -xsl:"$X/xr-pdf.xsl" -o:fo) >"$WORK/s/log" 2>&1
# FOP takes one file a run; two at a time.
(cd "$WORK/s/fo" && ls | sed 's/\.xml$//' |
    xargs -P 2 -I K "$JAVA" -cp "$FOP_CP" org.apache.fop.cli.Main K.xml ../pdf/K.pdf) >>"$WORK/s/log" 2>&1
ask "$WORK/requests2" "$WORK/answers2" 2
for k in $(seq 1 "$i"); do
    f=$(cat "$WORK/s/name$k")
    check "$f: HTML byteweise gleich" cmp -s "$WORK/s/html/$k.xml" "$WORK/e2/$k/r-.html"
    check "$f: PDF-Text gleich" sh -c 'test "$(pdftotext "$1" - | md5sum)" = "$(pdftotext "$2" - | md5sum)"' _ "$WORK/s/pdf/$k.pdf" "$WORK/e2/$k/r-.pdf"
    check "$f: Seitenzahl gleich" sh -c 'test "$(pdfinfo "$1" | grep ^Pages)" = "$(pdfinfo "$2" | grep ^Pages)"' _ "$WORK/s/pdf/$k.pdf" "$WORK/e2/$k/r-.pdf"
done

# Faults: a rule set whose files are missing gives no verdict, and the engine goes on; a
# document type declaration is refused by the renderings.
cp "$TESTDATA/xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml" "$WORK/ok.xml"
{ printf '<?xml version="1.0"?>\n<!DOCTYPE Invoice [<!ENTITY x "y">]>\n'; sed '1{/^<?xml/d}' "$WORK/ok.xml"; } >"$WORK/doctype.xml"
{
    printf '{"id":"a","op":"validate","file":"%s","scenarios":"%s/fehlt/scenarios.xml","repository":"%s/fehlt"}\n' "$WORK/ok.xml" "$WORK" "$WORK"
    request b html "$WORK/doctype.xml" 30x true
    request c validate "$WORK/ok.xml" 30x true
} >"$WORK/requests3"
ask "$WORK/requests3" "$WORK/answers3" 1
check "fehlende Regeldateien: kein Urteil, mit Grund" grep -q '"id":"a","validate":false.*Fehler in der Konfiguration' "$WORK/answers3"
check "DOCTYPE: keine Darstellung" grep -q '"id":"b","html":false.*DOCTYPE' "$WORK/answers3"
check "der nächste Auftrag gelingt" grep -q '"id":"c","validate":true,"ok":true' "$WORK/answers3"

# Names outside the Basic Multilingual Plane and control characters travel both ways: an id
# comes back as it was sent, and an invoice in a folder of such a name is checked there.
odd="$WORK/Rechnung 🧾 $(printf '\001\037') 𝄞 \"ü\\"
mkdir -p "$odd" && cp "$WORK/ok.xml" "$odd/r.xml"
python3 - "$odd/r.xml" "$(cfg 30x)" >"$WORK/requests5" <<'PY'
import json, sys
file, cfg = sys.argv[1], sys.argv[2]
print(json.dumps({"id": "\U0001F600\u0001\u001f\"\\ \U0001D11E \u2028", "op": "ping"}, ensure_ascii=False))
print(json.dumps({"id": "u", "op": "validate", "file": file, "scenarios": cfg + "/scenarios.xml", "repository": cfg}))
PY
ask "$WORK/requests5" "$WORK/answers5" 1
check "Kennung mit Zeichen außerhalb der BMP und Steuerzeichen unverändert zurück" python3 -c '
import json, sys
answers = [json.loads(l) for l in open(sys.argv[1], encoding="utf-8")]
assert any(a.get("id") == "\U0001F600\u0001\u001f\"\\ \U0001D11E \u2028" and a.get("ok") for a in answers)
' "$WORK/answers5"
check "Rechnung in einem Ordner mit solchem Namen geprüft" grep -q '"id":"u","validate":true' "$WORK/answers5"
check "ihr Prüfbericht liegt in diesem Ordner" test -s "$odd/r-report.xml"

# The end of its input stops the engine's work: a request under way (the first compilation of a
# rule set takes seconds) is dropped, not answered, and the engine ends at once.
cp "$WORK/ok.xml" "$WORK/late.xml"
request z validate "$WORK/late.xml" 23x true | "$JAVA" -jar "$DIST/engine/belegwart-engine.jar" --jobs 1 >"$WORK/answers6" 2>>"$WORK/engine.log"
check "Ende der Eingabe: die Engine endet ohne Antwort" sh -c '! grep -q "\"id\":\"z\"" "$1" && grep -q "\"ready\":true" "$1"' _ "$WORK/answers6"
check "kein Prüfbericht nach dem Ende" test ! -e "$WORK/late-report.xml"
finish
