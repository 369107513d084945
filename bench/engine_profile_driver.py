"""The engine's ZUGFeRD/Factur-X profile check (schema, Schematron, EN 16931 for EN16931/BASIC):
the first check of each profile (its rules compiled) and the warm median; called by bench/engine.sh."""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing left beside the sources
from engine_command import engine_command  # noqa: E402

dist, data = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp()
cen = dist + "/validator-configuration30x/resources/cii/16b/xsl/EN16931-CII-validation.xsl"
cases = [("zugferd_2p1_BASIC_Taxifahrt.pdf", "BASIC"), ("mustang-EN16931_Einfach.pdf", "EN16931"),
         ("pdf_fx_extended_1.pdf", "EXTENDED"), ("Facture_FR_MINIMUM.pdf", "MINIMUM")]
files = []
for name, profile in cases:
    listing = subprocess.run(["qpdf", "--list-attachments", os.path.join(data, "zugferd-pdf", name)],
                             capture_output=True, text=True).stdout.split()
    if not listing:
        continue
    out = subprocess.run(["qpdf", "--show-attachment=" + listing[0], os.path.join(data, "zugferd-pdf", name)],
                         capture_output=True).stdout
    path = os.path.join(work, profile + ".xml")
    open(path, "wb").write(out)
    files.append((path, profile))

p = subprocess.Popen(engine_command(dist, 1),
                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, cwd=dist, text=True)
json.loads(p.stdout.readline())


def check(path, profile):
    p.stdin.write(json.dumps({"id": "x", "op": "profile", "file": path, "profile": profile,
                              "rules": dist + "/profile-rules", "cen": cen}) + "\n")
    p.stdin.flush()
    a = json.loads(p.stdout.readline())
    if not a.get("ok"):
        print("  Fehler:", a.get("error"))
    return a["ms"] / 1000.0


print()
print("%-30s %16s %16s" % ("Profilprüfung (Sekunden)", "erste (übersetzt)", "warm (Median)"))
for path, profile in files:
    first = check(path, profile)
    warm = statistics.median(check(path, profile) for _ in range(10))
    print("%-30s %16.2f %16.3f" % (profile, first, warm))


def pdfa(path):
    p.stdin.write(json.dumps({"id": "a", "op": "pdfa", "file": path}) + "\n")
    p.stdin.flush()
    a = json.loads(p.stdout.readline())
    if not a.get("ok"):
        print("  Fehler:", a.get("error"))
    return a["ms"] / 1000.0


one_page = os.path.join(data, "zugferd-pdf", "mustang-EN16931_Einfach.pdf")
first = pdfa(one_page)
warm = statistics.median(pdfa(one_page) for _ in range(10))
print("%-30s %16.2f %16.3f" % ("PDF/A (veraPDF, 1 Seite)", first, warm))
p.stdin.close()
p.wait()
