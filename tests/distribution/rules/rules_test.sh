#!/bin/sh
# Every invoice of the shared test data whose acceptance is known ("accept" or "reject" in
# expected.tsv) must get that verdict from the installed validator with the scenario
# configuration of its XRechnung version. The validator checks many files in one run, so there is
# one run per configuration (more only when two files of a configuration share a name, since the
# reports are named after the file).
#   rules_test.sh DISTRIBUTION_DIR TESTDATA_DIR
# Exit codes: 0 all verdicts match, 1 a verdict differs or a report is missing, 77 skipped.
set -u

DIST=$1
DATA=$2
SKIP=77

if [ ! -f "$DATA/expected.tsv" ]; then
    echo "SKIP: keine Testdaten unter $DATA (expected.tsv fehlt)"
    exit $SKIP
fi
JAVA=$DIST/java/bin/java
V=$DIST/validator
for f in "$JAVA" "$V/validationtool-1.5.0-standalone.jar" "$DIST/validator-configuration23x/scenarios.xml" \
    "$DIST/validator-configuration30x/scenarios.xml"; do
    if [ ! -f "$f" ]; then
        echo "SKIP: Werkzeugverteilung nicht installiert ($f fehlt)"
        exit $SKIP
    fi
done

# The validator runs in a folder of its own, so both paths must be absolute.
DIST=$(cd "$DIST" && pwd) || exit 1
DATA=$(cd "$DATA" && pwd) || exit 1
JAVA=$DIST/java/bin/java
V=$DIST/validator

WORK=$(mktemp -d "${TMPDIR:-/tmp}/rules.XXXXXX") || exit 1
trap 'rm -rf "$WORK"' EXIT INT TERM

# Cases: configuration, run number, path, expected verdict. The version column decides the
# configuration; files it leaves open (no XRechnung identifier the detection knows: CVD,
# missing identifier, not well-formed) are judged by the configuration of their source folder.
awk -F'\t' '
    NR == 1 { next }
    $5 != "accept" && $5 != "reject" { next }
    {
        if ($4 ~ /^XRechnungVersion_230_/) cfg = "23x"
        else if ($4 ~ /^XRechnungVersion_30x_/) cfg = "30x"
        else if ($1 ~ /(^|\/)xrechnung-2\.3\//) cfg = "23x"
        else cfg = "30x"
        n = split($1, parts, "/")
        key = cfg SUBSEP parts[n]
        run = seen[key]++
        print cfg "\t" run "\t" $1 "\t" $5
    }' "$DATA/expected.tsv" >"$WORK/cases.tsv"

total=$(wc -l <"$WORK/cases.tsv")
if [ "$total" -eq 0 ]; then
    echo "FEHLER: expected.tsv nennt keine Rechnung mit bekanntem Ergebnis"
    exit 1
fi

start=$(date +%s)
# One validator run per configuration and run number, in its own working folder.
cut -f1,2 "$WORK/cases.tsv" | sort -u | while IFS='	' read -r cfg run; do
    dir=$WORK/run-$cfg-$run
    mkdir -p "$dir"
    awk -F'\t' -v c="$cfg" -v r="$run" -v d="$DATA" '$1 == c && $2 == r { print d "/" $3 }' \
        "$WORK/cases.tsv" >"$dir/files"
    S=$DIST/validator-configuration$cfg
    # The command line of the runner; the exit code counts rejected files and is not judged here.
    (
        cd "$dir" || exit 1
        set -f
        IFS='
'
        "$JAVA" -classpath "$V/libs" -jar "$V/validationtool-1.5.0-standalone.jar" \
            -s "$S/scenarios.xml" -r "$S" -h $(cat files) >"$dir/output.txt" 2>&1
        echo $? >"$dir/exit"
    )
    echo "Konfiguration $cfg (Lauf $run): $(wc -l <"$dir/files") Dateien, Exit-Code $(cat "$dir/exit")"
done
end=$(date +%s)

passed=0
failed=0
while IFS='	' read -r cfg run path expected; do
    dir=$WORK/run-$cfg-$run
    name=${path##*/}
    base=${name%.*}
    report=$dir/$base-report.xml
    html=$dir/$base-report.html
    if [ ! -f "$report" ]; then
        actual="kein Bericht"
    elif grep -q '<rep:accept[ />]' "$report"; then
        actual=accept
    elif grep -q '<rep:reject[ />]' "$report"; then
        actual=reject
    else
        actual="Bericht ohne Bewertung"
    fi
    if [ "$actual" = "$expected" ] && [ -f "$html" ] && grep -q 'Prüfbericht' "$html"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        [ -f "$html" ] || actual="$actual, kein HTML-Bericht"
        echo "FALSCH: $path ($cfg): erwartet $expected, erhalten $actual"
        if [ -f "$report" ]; then
            # The findings that decided it: rule id and level of every message.
            tr '\n' ' ' <"$report" | grep -o '<rep:message [^>]*>' |
                sed -e 's/.* level="\([^"]*\)".*/\1 &/' -e 's/^\([a-z]*\) .* code="\([^"]*\)".*/\2 (\1)/' |
                sort | uniq -c | sed 's/^/   /' | head -20
        else
            sed 's/^/    /' "$dir/output.txt" | tail -20
        fi
    fi
done <"$WORK/cases.tsv"

echo "Validatorläufe: $((end - start)) s für $total Dateien"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
