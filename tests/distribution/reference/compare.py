"""Compares the validator's reports with the table of reference answers.

    compare.py CASES

CASES: one line per file, tab-separated: the report file, the table's row (file, configuration,
verdict, scenario, messages). A report is judged by its assessment (rep:accept / rep:reject),
the name of the matched scenario and the multiset of its rep:message elements as
rule:level:effective level, where level is @level and the effective level is bw:effectiveLevel
(falling back to @level). Exit code 0 when every report gives the table's answer.
"""
import sys
import xml.etree.ElementTree as ET

REP = "{http://www.xoev.de/de/validator/varl/1}"
SCN = "{http://www.xoev.de/de/validator/framework/1/scenarios}"
BW = "{urn:belegwart:report}"


def answer(report):
    root = ET.parse(report).getroot()
    assessment = root.find(REP + "assessment")
    verdict = "none"
    if assessment is not None:
        if assessment.find(REP + "accept") is not None:
            verdict = "accept"
        elif assessment.find(REP + "reject") is not None:
            verdict = "reject"
    name = root.find(REP + "scenarioMatched/" + SCN + "scenario/" + SCN + "name")
    scenario = " ".join(name.text.split()) if name is not None and name.text else ""
    messages = []
    for m in root.iter(REP + "message"):
        level = m.get("level", "")
        messages.append("%s:%s:%s" % (m.get("code", ""), level, m.get(BW + "effectiveLevel", level)))
    return verdict, scenario, " ".join(sorted(messages))


def main(cases):
    passed = failed = 0
    with open(cases, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            report, path, configuration = fields[0], fields[1], fields[2]
            want = tuple((fields[3:] + ["", "", ""])[:3])
            try:
                got = answer(report)
            except (OSError, ET.ParseError) as e:
                got = ("kein lesbarer Bericht: %s" % e, "", "")
            if got == want:
                passed += 1
                continue
            failed += 1
            print("FALSCH: %s (%s)" % (path, configuration))
            for label, w, g in zip(("Ergebnis", "Szenario", "Meldungen"), want, got):
                if w != g:
                    print("  %s: erwartet [%s]" % (label, w))
                    print("  %s: erhalten [%s]" % (" " * len(label), g))
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 and passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
