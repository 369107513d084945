"""Times the window opened with one invoice; called by bench/window.sh under Xvfb."""
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

program, invoice, repeat = sys.argv[1], sys.argv[2], int(sys.argv[3])


def written(pattern, text=None):
    for path in glob.glob(pattern):
        try:
            with open(path, "rb") as f:
                if text is None or text in f.read():
                    return True
        except OSError:
            pass
    return False


verdicts, renderings = [], []
for _ in range(repeat):
    # A temporary folder of its own: the window's private folder is made there and found by it.
    tmp = tempfile.mkdtemp()
    env = dict(os.environ, TMPDIR=tmp)
    start = time.time()
    p = subprocess.Popen([program, invoice], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    verdict = rendered = None
    while time.time() - start < 180 and p.poll() is None:
        now = time.time() - start
        if verdict is None and written(tmp + "/*/content.html", "Ergebnis:".encode()):
            verdict = now
        if verdict is not None and written(tmp + "/*/content.pdf", b"%%EOF") and written(tmp + "/*/content2.html"):
            rendered = now
            break
        time.sleep(0.05)
    p.terminate()
    p.wait()
    shutil.rmtree(tmp, ignore_errors=True)
    if verdict is None or rendered is None:
        print("  kein Ergebnis binnen 180 s")
        sys.exit(1)
    verdicts.append(verdict)
    renderings.append(rendered)
    print("  Urteil nach %.2f s, Darstellungen nach %.2f s" % (verdict, rendered), flush=True)
print("Fenster mit %s (Median von %d, Last %.1f): Urteil nach %.2f s, Darstellungen nach %.2f s" % (
    os.path.basename(invoice), repeat, os.getloadavg()[0], statistics.median(verdicts), statistics.median(renderings)))
