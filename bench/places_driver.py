"""Share of findings whose readable place is only a raw path; called by bench/places.sh."""
import collections
import json
import os
import re
import sys

data, top = sys.argv[1], int(sys.argv[2])


def syntax(file):
    """UBL, CII or Peppol, from the folder and the root element (a PDF carries CII)."""
    path = os.path.abspath(file)
    if os.path.relpath(path, data).startswith("peppol" + os.sep):
        return "Peppol"
    if path.lower().endswith(".pdf"):
        return "CII"
    try:
        with open(path, "rb") as f:
            head = f.read(20000).decode("utf-8", "replace")
    except OSError:
        return "?"
    head = re.sub(r"<\?.*?\?>|<!--.*?-->", "", head, flags=re.S)
    root = re.search(r"<([\w.-]+:)?([\w.-]+)", head)
    name = root.group(2) if root else ""
    if name in ("Invoice", "CreditNote"):
        return "Peppol" if "peppol" in head.lower().split("customizationid", 1)[-1][:300] else "UBL"
    if name.startswith("CrossIndustry"):
        return "CII"
    return "andere"


counts = collections.defaultdict(lambda: [0, 0, 0])  # findings, raw-only, without any place
raw = collections.defaultdict(collections.Counter)
for line in sys.stdin:
    line = line.strip()
    if not line.startswith("{"):
        continue
    outcome = json.loads(line)
    kind = syntax(outcome.get("file", ""))
    for finding in outcome.get("findings", []):
        place, location = finding.get("place", ""), finding.get("location", "")
        counts[kind][0] += 1
        if not place:
            counts[kind][2] += 1
        elif place == location:
            counts[kind][1] += 1
            raw[kind][re.sub(r"\[\d+\]", "", location)] += 1
    # The findings of the invoice's own standard (ZUGFeRD profile, Peppol): "place" only where
    # it is readable.
    for verdict in (outcome.get("verdicts") or [])[1:]:
        for finding in verdict.get("findings", []):
            own = kind + " (eigener Standard)"
            counts[own][0] += 1
            if not finding.get("location"):
                counts[own][2] += 1
            elif not finding.get("place"):
                counts[own][1] += 1
                raw[own][re.sub(r"\[\d+\]", "", finding["location"])] += 1

print("Syntax\tBefunde\tnur Pfad\tAnteil\tohne Stelle")
total = [0, 0, 0]
for kind in sorted(counts):
    n, r, e = counts[kind]
    total = [a + b for a, b in zip(total, counts[kind])]
    print("%s\t%d\t%d\t%.1f %%\t%d" % (kind, n, r, 100.0 * r / n if n else 0, e))
n, r, e = total
print("gesamt\t%d\t%d\t%.1f %%\t%d" % (n, r, 100.0 * r / n if n else 0, e))
for kind in sorted(raw):
    print("\n%s, häufigste Pfade ohne Begriff:" % kind)
    for path, count in raw[kind].most_common(top):
        print("%6d  %s" % (count, path))
