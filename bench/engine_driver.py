"""Measures the resident engine and the script runner; called by bench/engine.sh."""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing left beside the sources
from engine_command import engine_command  # noqa: E402

cli, dist, data, script_sample, soak = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5])
work = tempfile.mkdtemp()

# 20 invoices: 4 of each version and syntax, a CreditNote, and the XML of two ZUGFeRD PDFs.
sample = []
for folder in ("xrechnung-3.0/ubl", "xrechnung-3.0/cii", "xrechnung-2.3/ubl", "xrechnung-2.3/cii"):
    names = sorted(n for n in os.listdir(os.path.join(data, folder)) if n.endswith(".xml"))
    sample += [os.path.join(folder, n) for n in names[:4]]
sample += ["visualization/maxRechnung_creditnote.xml", "visualization/maxRechnung_ubl.xml"]
pdfs = ["zugferd-pdf/zugferd_2p1_BASIC_Taxifahrt.pdf", "zugferd-pdf/facturx-invoice_EN16931.pdf"]
files = []
for i, rel in enumerate(sample):
    d = os.path.join(work, "in", str(i))
    os.makedirs(d)
    shutil.copy(os.path.join(data, rel), os.path.join(d, "r.xml"))
    files.append((os.path.join(d, "r.xml"), "2.3" in rel, not ("cii" in rel or "uncefact" in rel)))
for j, rel in enumerate(pdfs):
    d = os.path.join(work, "in", "pdf%d" % j)
    os.makedirs(d)
    for name in ("factur-x.xml", "zugferd-invoice.xml", "xrechnung.xml"):
        out = subprocess.run(["qpdf", "--show-attachment=" + name, os.path.join(data, rel)], capture_output=True)
        if out.returncode == 0 and out.stdout:
            open(os.path.join(d, "r.xml"), "wb").write(out.stdout)
            files.append((os.path.join(d, "r.xml"), True, False))
            break


def rss_mb(pid):
    try:
        for line in open("/proc/%d/status" % pid):
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    except OSError:
        pass
    return float("nan")


class Engine:
    def __init__(self, jobs):
        t = time.time()
        self.p = subprocess.Popen(engine_command(dist, jobs),
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  cwd=dist, text=True, encoding="utf-8")
        json.loads(self.p.stdout.readline())
        self.startup = time.time() - t
        self.next = 0
        self.peak = 0.0

    def request(self, op, path, v23, ubl):
        cfg = dist + ("/validator-configuration23x" if v23 else "/validator-configuration30x")
        self.next += 1
        return {"id": str(self.next), "op": op, "file": path, "scenarios": cfg + "/scenarios.xml",
                "repository": cfg, "visualization": dist + "/visualization30x/xsl/", "ubl": ubl}

    def run(self, requests):
        """Sends all, waits for all; the wall time and each request's own milliseconds."""
        t = time.time()
        for r in requests:
            self.p.stdin.write(json.dumps(r) + "\n")
        self.p.stdin.flush()
        ms = []
        for _ in requests:
            a = json.loads(self.p.stdout.readline())
            if not a.get("ok"):
                print("  Fehler:", a.get("error"))
            ms.append(a["ms"] / 1000.0)
            self.peak = max(self.peak, rss_mb(self.p.pid))
        return time.time() - t, ms

    def close(self):
        self.p.stdin.close()
        self.p.wait()


def clean():
    for f, _, _ in files:
        base = f[:-4]
        for s in ("-report.xml", "-report.html", "-.html", "-.pdf"):
            if os.path.exists(base + s):
                os.remove(base + s)


n = len(files)
print("Stichprobe: %d Rechnungen (%s)" % (n, ", ".join(sorted(set(os.path.dirname(r) for r in sample)))
                                           + ", 2 ZUGFeRD-Anhänge"))

# Engine: start-up, compiling everything, then the figures of a warm engine.
e = Engine(2)
print("Engine: Start bis bereit %.2f s" % e.startup)
pre, _ = e.run([e.request("preload", "", False, True) | {"scenarios": dist + "/validator-configuration23x/scenarios.xml",
                "repository": dist + "/validator-configuration23x"},
                e.request("preload", "", False, True)])
print("Engine: beide Regelwerke und alle Stylesheets übersetzt in %.1f s" % pre)
for _ in range(3):
    e.run([e.request("all", f, v, u) for f, v, u in files])
    clean()
print("Engine mit allem geladen: Spitze %.0f MB" % e.peak)
e.close()

# Seconds per invoice: one worker thread, so a request's own time is not shared with another.
e1 = Engine(1)
for _ in range(3):
    e1.run([e1.request("all", f, v, u) for f, v, u in files])
    clean()
_, ms_v = e1.run([e1.request("validate", f, v, u) for f, v, u in files])
clean()
_, ms_a = e1.run([e1.request("all", f, v, u) for f, v, u in files])
clean()
w1, _ = e1.run([e1.request("all", f, v, u) for f, v, u in files] * 4)
clean()
e1.close()
e2 = Engine(2)
for _ in range(3):
    e2.run([e2.request("all", f, v, u) for f, v, u in files])
    clean()
w2, _ = e2.run([e2.request("all", f, v, u) for f, v, u in files] * 4)
clean()
wall_a = w2 / 4

# Soak: whole checks on the warm engine, memory after the first and the last round.
rounds = max(1, soak // n)
start_rss = rss_mb(e2.p.pid)
for _ in range(rounds):
    e2.run([e2.request("all", f, v, u) for f, v, u in files])
    clean()
end_rss = rss_mb(e2.p.pid)
e2.close()

# The script runner (and the CLI with the engine for comparison) through belegwart-cli.
def cli_run(args, paths):
    t = time.time()
    subprocess.run([cli] + args + paths, capture_output=True)
    return time.time() - t

some = [f for f, _, _ in files[:script_sample]]
s_val = cli_run(["--no-engine", "--validate-only"], some) / len(some)
s_all = cli_run(["--no-engine"], some) / len(some)
c_all = cli_run(["--jobs", "2"], [f for f, _, _ in files]) / n

print()
print("%-44s %14s %14s %9s" % ("Sekunden je Rechnung", "Skript-Läufe", "Engine (warm)", "Faktor"))
print("%-44s %14.2f %14.3f %8.0fx" % ("Validierung allein (Median)", s_val, statistics.median(ms_v), s_val / statistics.median(ms_v)))
print("%-44s %14.2f %14.3f %8.0fx" % ("ganze Prüfung: Validierung, HTML, PDF (Median)", s_all, statistics.median(ms_a), s_all / statistics.median(ms_a)))
print("%-44s %14s %14.3f" % ("ganze Prüfung, Durchsatz --jobs 2 (Wand/Anzahl)", "", wall_a / n))
print("%-44s %14s %14.2f" % ("belegwart-cli --jobs 2, 20 Dateien mit Start", "", c_all))
print()
print("Durchsatz --jobs 1: %.2f Rechnungen/s, --jobs 2: %.2f Rechnungen/s, Faktor %.2f"
      % (4 * n / w1, 4 * n / w2, w1 / w2))
print("Dauerlauf: %d ganze Prüfungen, Speicher am Anfang %.0f MB, am Ende %.0f MB (%+.1f %%)"
      % (rounds * n, start_rss, end_rss, 100.0 * (end_rss - start_rss) / start_rss))
print("(Skript-Läufe gemessen an %d Rechnungen mit belegwart-cli --no-engine)" % len(some))
shutil.rmtree(work)
