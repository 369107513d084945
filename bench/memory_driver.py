"""Peak memory of one whole check of a large invoice, belegwart-cli and its engine together;
called by bench/memory.sh."""
import json
import os
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing left beside the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from grow_invoice import grow  # noqa: E402

cli, data, lines, target_mb = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
extra = sys.argv[5:]
source = os.path.join(data, "xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml")
PAGE_KB = os.sysconf("SC_PAGE_SIZE") / 1024


def children():
    """Parent of every process of the machine."""
    parents = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open("/proc/%s/stat" % name) as f:
                    parents[int(name)] = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                pass
    return parents


def tree(root):
    parents = children()
    found, todo = [root], [root]
    while todo:
        p = todo.pop()
        for c, parent in parents.items():
            if parent == p:
                found.append(c)
                todo.append(c)
    return found


def rss_mb(pid):
    """Resident memory in MB (statm: pages), or None when the process is gone."""
    try:
        with open("/proc/%d/statm" % pid) as f:
            return int(f.read().split()[1]) * PAGE_KB / 1024
    except (OSError, IndexError, ValueError):
        return None


def name(pid):
    try:
        with open("/proc/%d/comm" % pid) as f:
            return f.read().strip()
    except OSError:
        return "?"


with tempfile.TemporaryDirectory() as work:
    invoice = os.path.join(work, "rechnung-%d.xml" % lines)
    with open(source, encoding="utf-8") as f:
        text = grow(f.read(), lines)
    with open(invoice, "w", encoding="utf-8") as f:
        f.write(text)
    del text
    out = os.path.join(work, "out")
    print("Rechnung: %d Positionen, %.1f MB; belegwart-cli --json --out … %s" % (
        lines, os.path.getsize(invoice) / 1e6, " ".join(extra)), flush=True)
    start = time.time()
    p = subprocess.Popen([cli, "--json", "--out", out] + extra + [invoice], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True, encoding="utf-8")
    peak_tree, peak_at = 0.0, 0.0
    peak_of = {}  # per process name: its largest resident size
    members = [p.pid]
    last_walk = 0.0
    while p.poll() is None:
        now = time.time()
        if now - last_walk > 1.0:  # a new child (the engine, a tool) is found within a second
            members = tree(p.pid)
            last_walk = now
        total = 0.0
        for pid in members:
            mb = rss_mb(pid)
            if mb is not None:
                total += mb
                key = "belegwart-cli" if pid == p.pid else name(pid)
                peak_of[key] = max(peak_of.get(key, 0.0), mb)
        if total > peak_tree:
            peak_tree, peak_at = total, now - start
        time.sleep(0.1)
    stdout, stderr = p.communicate()
    seconds = time.time() - start

result = {}
for line in stdout.splitlines():
    if line.startswith("{"):
        result = json.loads(line)
renderings = result.get("renderings", {})
print("Dauer %.0f s, Rückgabewert %d; Gesamturteil: %s; XRechnung: %s, %s Fehler; HTML: %s; PDF: %s" % (
    seconds, p.returncode, result.get("bottomLine", {}).get("kind", "–"),
    {True: "akzeptiert", False: "abgelehnt"}.get(result.get("accepted"), "keines"),
    result.get("errors"), renderings.get("htmlReason") or ("geschrieben" if renderings.get("html") else "–"),
    renderings.get("pdfReason") or ("geschrieben" if renderings.get("pdf") else "–")))
for key, mb in sorted(peak_of.items(), key=lambda kv: -kv[1]):
    print("  Spitze %-14s %6.0f MB" % (key, mb))
print("Spitze des Prozessbaums (Summe der residenten Größen, alle 0,1 s): %.0f MB nach %.0f s; Ziel ≤ %.0f MB: %s"
      % (peak_tree, peak_at, target_mb, "eingehalten" if peak_tree <= target_mb else "ÜBERSCHRITTEN"))
if p.returncode not in (0, 1):
    sys.stderr.write(stderr[-2000:])
sys.exit(0 if peak_tree <= target_mb else 1)
