#!/bin/sh
# The engine's profile check with rules named file by file ("schema" and "sheets"): OpenPEPPOL's
# published BIS Billing examples pass the installed Peppol rules; broken copies fail with the rule
# that catches them, and only when the sheets that hold the rule are asked for. A failed
# compilation is not kept: rules or a visualisation sheet repaired after a failure are used.
# Usage: rules_request_test.sh DISTRIBUTION TESTDATA FIXTURES
DIST=$(cd "$1" && pwd) || exit 1
TESTDATA=$2
. "$(dirname "$0")/common.sh"
skip_unless_installed
[ -f "$DIST/peppol-rules/2026.5/PEPPOL-EN16931-UBL.xslt" ] || { echo "SKIP: keine Peppol-Regeln in $DIST"; exit 77; }
[ -d "$TESTDATA/peppol/billing" ] || { echo "SKIP: keine Peppol-Beispiele"; exit 77; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Broken copies of the base example: no business process; a payable amount that does not add up.
B=$TESTDATA/peppol/billing/base-example.xml
grep -v '<cbc:ProfileID>' "$B" >"$WORK/no-profile.xml"
sed 's#<cbc:PayableAmount currencyID="\([A-Z]*\)">[0-9.]*<#<cbc:PayableAmount currencyID="\1">1.00<#' "$B" >"$WORK/bad-total.xml"
check "Testdaten: die kaputten Kopien unterscheiden sich vom Beispiel" sh -c \
    '! cmp -s "$1" "$2" && ! cmp -s "$1" "$3"' _ "$B" "$WORK/no-profile.xml" "$WORK/bad-total.xml"

# A visualisation folder without the dispatching sheet, its UBL sheet broken at first.
X=$WORK/xsl
cp -R "$DIST/visualization30x/xsl" "$X"
mv "$X/ubl-invoice-only-xr.xsl" "$WORK/ubl-sheet.xsl"
echo '<kaputt' >"$X/ubl-invoice-xr.xsl"

# The conversation: each request waits for its answer, files change in between.
python3 - "$DIST" "$TESTDATA/peppol/billing" "$WORK" >"$WORK/results" 2>"$WORK/driver.log" <<'PY'
import glob, json, os, shutil, subprocess, sys
dist, examples, work = sys.argv[1:4]
xsd = dist + "/validator-configuration30x/resources/ubl/2.1/xsd/maindoc/UBL-%s-2.1.xsd"
cen = dist + "/peppol-rules/2026.5/CEN-EN16931-UBL.xslt"
peppol = dist + "/peppol-rules/2026.5/PEPPOL-EN16931-UBL.xslt"
engine = subprocess.Popen([dist + "/java/bin/java", "-jar", dist + "/engine/belegwart-engine.jar", "--jobs", "1"],
                          stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=open(work + "/engine.log", "w"), text=True)
engine.stdout.readline()
def ask(**request):
    request.setdefault("op", "profile")
    request["id"] = "x"
    engine.stdin.write(json.dumps(request) + "\n")
    engine.stdin.flush()
    return json.loads(engine.stdout.readline())
def report(ok, what):
    print(("ok   - " if ok else "FAIL - ") + what)
def profile(answer):
    return answer.get("profile", {})
def rules(answer, level="error"):
    return {f["rule"] for f in profile(answer).get("findings", []) if level is None or f["level"] == level}

for f in sorted(glob.glob(examples + "/*.xml")):
    root = "CreditNote" if "CreditNote-2" in open(f, encoding="utf-8").read(2000) else "Invoice"
    a = ask(file=f, profile="Peppol", schema=xsd % root, sheets=[cen, peppol])
    report(profile(a).get("errors") == 0 and profile(a).get("valid") is True,
           "%s: Peppol-Regeln ohne Fehler %s" % (os.path.basename(f), sorted(rules(a)) or a.get("error", "")))

cases = [  # file, schema root, sheets, rule expected, rule not expected
    ("no-profile.xml", "Invoice", [cen, peppol], "PEPPOL-EN16931-R001", None),
    ("no-profile.xml", "Invoice", [cen], None, "PEPPOL-EN16931-R001"),
    ("bad-total.xml", "Invoice", [peppol, cen], "BR-CO-16", None),
    ("bad-total.xml", "Invoice", [peppol], None, "BR-CO-16"),
]
for name, root, sheets, want, unwanted in cases:
    a = ask(file=work + "/" + name, profile="Peppol", schema=xsd % root, sheets=sheets)
    found = rules(a)
    report(a.get("ok") and profile(a).get("valid") is False if want else a.get("ok"),
           "%s mit %s: Urteil" % (name, [os.path.basename(s) for s in sheets]))
    if want:
        report(want in found, "%s: %s gemeldet (%s)" % (name, want, sorted(found)))
    if unwanted:
        report(unwanted not in found, "%s: %s nur mit den Regeln, die sie enthalten" % (name, unwanted))
a = ask(file=examples + "/base-creditnote-correction.xml", profile="Peppol", schema=xsd % "Invoice", sheets=[cen])
report(profile(a).get("valid") is False and "XSD" in rules(a, None),
       "Gutschrift gegen das Rechnungsschema: Schemafehler")

# Rules whose sheet is missing fail; once it is there, the same request succeeds.
late = work + "/late.xslt"
a = ask(file=examples + "/base-example.xml", profile="Spät", schema=xsd % "Invoice", sheets=[late])
report(a.get("ok") is False and "late.xslt" in a.get("error", ""), "fehlendes Stylesheet: Fehler mit Namen")
shutil.copy(peppol, late)
a = ask(file=examples + "/base-example.xml", profile="Spät", schema=xsd % "Invoice", sheets=[late])
report(a.get("ok") is True and profile(a).get("errors") == 0, "nachgeliefertes Stylesheet wird übersetzt")

# A UBL rendering whose sheet failed to compile renders once the sheet is repaired.
invoice = work + "/r.xml"
shutil.copy(examples + "/base-example.xml", invoice)
render = dict(op="html", file=invoice, visualization=work + "/xsl/", ubl=True)
report(ask(**render).get("html") is False, "kaputtes UBL-Stylesheet: keine Darstellung")
shutil.copy(work + "/ubl-sheet.xsl", work + "/xsl/ubl-invoice-xr.xsl")
report(ask(**render).get("html") is True, "repariertes UBL-Stylesheet: Darstellung")
engine.stdin.close()
engine.wait()
PY
cat "$WORK/results"
passed=$((passed + $(grep -c '^ok ' "$WORK/results")))
failed=$((failed + $(grep -c '^FAIL ' "$WORK/results")))
check "das Gespräch mit der Engine lief zu Ende" test "$(grep -c . "$WORK/results")" -ge 23
finish
