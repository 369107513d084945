"""Measures the cost of an invoice against its number of lines; called by bench/size.sh."""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing left beside the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from grow_invoice import grow  # noqa: E402
from engine_command import engine_command  # noqa: E402

cli, dist, data = sys.argv[1], sys.argv[2], sys.argv[3]
repeat, oneoff = int(sys.argv[4]), int(sys.argv[5])
sizes = [int(n) for n in sys.argv[6:]]
work = tempfile.mkdtemp()
source = os.path.join(data, "xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml")
cfg = dist + "/validator-configuration30x"
xsl = dist + "/visualization30x/xsl/"


def grown(n):
    d = os.path.join(work, "n%d" % n)
    os.makedirs(d, exist_ok=True)
    path = os.path.join(d, "r.xml")
    with open(source, encoding="utf-8") as f:
        text = grow(f.read(), n)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return path


def status_mb(pid, field):
    try:
        for line in open("/proc/%d/status" % pid):
            if line.startswith(field + ":"):
                return int(line.split()[1]) / 1024
    except OSError:
        pass
    return float("nan")


class Engine:
    def __init__(self, jobs=1, single=False):
        t = time.time()
        self.p = subprocess.Popen(engine_command(dist, jobs, single), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, cwd=dist, text=True, encoding="utf-8")
        json.loads(self.p.stdout.readline())
        self.startup = time.time() - t
        self.next = 0

    def send(self, op, path):
        self.next += 1
        r = {"id": str(self.next), "op": op, "file": path, "scenarios": cfg + "/scenarios.xml",
             "repository": cfg, "visualization": xsl, "ubl": True}
        self.p.stdin.write(json.dumps(r) + "\n")
        self.p.stdin.flush()
        return str(self.next)

    def answer(self):
        a = json.loads(self.p.stdout.readline())
        if not a.get("ok"):
            print("  Fehler:", a.get("error"))
        return a

    def cpu(self):
        """CPU seconds of the engine process so far (all its threads, compilers and collector too)."""
        with open("/proc/%d/stat" % self.p.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def stage(self, op, path):
        """One request alone: (seconds, CPU seconds, answer)."""
        c = self.cpu()
        self.send(op, path)
        a = self.answer()
        return a["ms"] / 1000.0, self.cpu() - c, a

    def peak_mb(self):
        return status_mb(self.p.pid, "VmHWM")

    def close(self):
        self.p.stdin.close()
        self.p.wait()


def stages(e, path):
    """Validation, HTML, PDF one after another, as a check sends them: seconds, CPU seconds of
    the whole check and success."""
    v, cv, av = e.stage("validate", path)
    h, ch, ah = e.stage("html", path)
    p, cp, ap = e.stage("pdf", path)
    ok = av.get("validate") is True and ah.get("html") is True and ap.get("pdf") is True
    return (v, h, p, cv + ch + cp), ok


paths = {n: grown(n) for n in sorted(set(sizes + [1] + ([1000] if max(sizes) >= 100 else [])))}
small = paths[1]
print("Rechnung: %s mit N gleichen Positionen (Summen angepasst); %d Wiederholungen warm (Median)"
      % (os.path.relpath(source, data), repeat))
print("Maschine: %d Kerne, Last %.1f (mit anderen geteilt: Verhältnisse lesen, nicht Absolutwerte)"
      % (os.cpu_count(), os.getloadavg()[0]))
print()

warm = {}
cold = {}
for n in sizes:
    # Cold: a fresh engine for this one check, as a one-off belegwart-cli starts it (compilation
    # included).
    e = Engine(1, single=True)
    t = time.time()
    c, ok_c = stages(e, paths[n])
    cold[n] = (time.time() - t + e.startup, ok_c)
    e.close()
    # Warm: a fresh engine warmed on the small invoice, then on the 1,000-line one until a check
    # is no longer faster than the one before: the optimising compiler takes a few checks of
    # many lines to reach its code, as an engine that served a while has.
    e = Engine(1)
    for _ in range(3):
        stages(e, small)
    warmup = paths[1000] if n >= 100 else small
    last = float("inf")
    for _ in range(10):
        s, _ok = stages(e, warmup)
        if sum(s[:3]) > 0.95 * last:
            break
        last = sum(s[:3])
    runs = []
    ok_w = True
    for _ in range(repeat):
        s, ok = stages(e, paths[n])
        runs.append(s)
        ok_w = ok_w and ok
    med = tuple(statistics.median(r[i] for r in runs) for i in range(4))
    warm[n] = (med, ok_w, e.peak_mb())
    e.close()
    print("  %5d Positionen gemessen (warm: %.1f s ganze Prüfung)" % (n, sum(med[:3])), flush=True)

print()
print("%6s %7s | %7s %7s %7s %7s %7s %7s %7s %6s | %7s %7s | %6s" % (
    "Pos.", "XML", "Valid.", "HTML", "PDF", "ganz", "ms/Pos", "CPU", "ms/Pos", "MB", "kalt", "ms/Pos", "Urteil"))
for n in sizes:
    (v, h, p, cpu), ok_w, mem = warm[n]
    cold_total, ok_c = cold[n]
    total = v + h + p
    print("%6d %6.0fK | %6.2fs %6.2fs %6.2fs %6.2fs %7.2f %6.2fs %7.2f %6.0f | %6.1fs %7.1f | %6s" % (
        n, os.path.getsize(paths[n]) / 1024, v, h, p, total, 1000 * total / n, cpu, 1000 * cpu / n, mem,
        cold_total, 1000 * cold_total / n, "ok" if ok_w and ok_c else "FEHLER"))
print("warm: Wandzeit je Stufe (Median), CPU: Prozesszeit der Engine für die ganze Prüfung (alle Threads);")
print("MB: Spitze des Engine-Prozesses (VmHWM); kalt: frische Engine, Start und erste Prüfung mit Übersetzung;")
print("Urteil ok: akzeptiert, HTML und PDF geschrieben")
big_sizes = [n for n in sizes if n >= 100]
if len(big_sizes) >= 2:
    a, b = big_sizes[0], big_sizes[-1]
    print("Kosten je Position warm, %d gegen %d Pos.: Wand Faktor %.2f, CPU Faktor %.2f" % (
        a, b, (sum(warm[b][0][:3]) / b) / (sum(warm[a][0][:3]) / a), (warm[b][0][3] / b) / (warm[a][0][3] / a)))

# A small invoice beside the largest on the other thread: its whole check alone and beside it.
big = max(sizes)
if big >= 1000:
    e = Engine(2)
    for _ in range(3):
        stages(e, small)
    alone = [sum(stages(e, small)[0][:3]) for _ in range(5)]
    beside = []
    # The large request goes first; small ones follow one at a time until it has answered.
    big_id = e.send("all", paths[big])
    answers = {}
    while big_id not in answers:
        sid = e.send("all", small)
        while sid not in answers:
            a = e.answer()
            answers[a["id"]] = a
        if big_id not in answers:
            beside.append(answers[sid]["ms"] / 1000.0)
    e.close()
    if beside:
        print("Kleine Rechnung neben %d Positionen (--jobs 2): allein %.3f s, daneben %.3f s (Median von %d, Faktor %.1f)"
              % (big, statistics.median(alone), statistics.median(beside), len(beside),
                 statistics.median(beside) / statistics.median(alone)))

# One-off: belegwart-cli on one small invoice, a fresh engine each time.
if oneoff > 0:
    def one(args, path):
        times = []
        peak = 0.0
        for _ in range(oneoff):
            d = tempfile.mkdtemp(dir=work)
            f = os.path.join(d, "rechnung.xml")
            shutil.copy(path, f)
            t = time.time()
            r = subprocess.run(["/usr/bin/time", "-f", "%M", cli] + args + [f], capture_output=True, text=True)
            times.append(time.time() - t)
            try:
                peak = max(peak, int(r.stderr.strip().splitlines()[-1]) / 1024)
            except (ValueError, IndexError):
                pass
        return statistics.median(times), peak

    print()
    print("Einzelaufruf belegwart-cli (Median von %d, Wand; Speicher: größter Prozess)" % oneoff)
    for label, args in (("ganze Prüfung, Engine", []), ("--validate-only, Engine", ["--validate-only"]),
                        ("ganze Prüfung, Skript-Läufe", ["--no-engine"]),
                        ("--validate-only, Skript-Läufe", ["--no-engine", "--validate-only"])):
        t, m = one(args, source)
        print("  %-32s %6.2f s %6.0f MB" % (label, t, m))
shutil.rmtree(work)
