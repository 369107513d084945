#!/usr/bin/python3
"""The server's German page in headless Chromium (Debian's chromium and chromium-driver, driven
by Selenium): upload a valid and an invalid invoice; the verdict and a finding appear, the
rendering shows in its sandboxed frame, and nothing of the invoice runs script in the page.
The page talks to the server through a small proxy of this test, which can hold back the
requests for renderings (a slow rendering) or answer 503 with Retry-After (a busy server).

    page_test.py SERVER DISTRIBUTION VALID.xml INVALID.xml
Exit 77 (skipped) when Chromium, its driver, Selenium or the tool distribution is missing."""
import http.client
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import chromium  # noqa: E402

SKIP = 77


class Gate:
    """What the proxy does with a check: pass it on, hold it back while it asks for a rendering,
    or answer as a busy server."""

    def __init__(self):
        self.renderings = threading.Event()
        self.renderings.set()
        self.busy = False


def start_proxy(port, gate):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_GET(self):
            self.forward(None)

        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            if gate.busy:
                text = "Überlastet: alle Prüfplätze sind belegt.\n".encode()
                self.send_response(503)
                self.send_header("Retry-After", "1")
                self.send_header("Content-Type", "text/plain; charset=utf-8")
                self.send_header("Content-Length", str(len(text)))
                self.end_headers()
                self.wfile.write(text)
                return
            query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
            if any(kind in query.get("darstellung", [""])[0] for kind in ("html", "pdf")):
                gate.renderings.wait()
            self.forward(body)

        def forward(self, body):
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=600)
            headers = {k: v for k, v in self.headers.items()
                       if k.lower() in ("accept", "authorization", "content-type")}
            connection.request(self.command, self.path, body=body, headers=headers)
            answer = connection.getresponse()
            data = answer.read()
            try:
                self.send_response(answer.status)
                for name, value in answer.getheaders():
                    if name.lower() not in ("connection", "content-length", "date", "server", "transfer-encoding"):
                        self.send_header(name, value)
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)
            except OSError:
                pass  # the page gave up on this request

    proxy = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    proxy.daemon_threads = True
    threading.Thread(target=proxy.serve_forever, daemon=True).start()
    return proxy


def main():
    server_bin, distribution, valid, invalid = sys.argv[1:5]
    if not os.path.exists(os.path.join(distribution, "validator")):
        print("Werkzeug-Distribution fehlt:", distribution)
        return SKIP
    why = chromium.missing()
    if why:
        print(why)
        return SKIP
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait

    def painted(element):
        """How many pixels of the element's screenshot are dark: what is drawn, not what the DOM holds
        (WebDriver reads a frame's text from its DOM even when Chromium paints nothing)."""
        return driver.execute_async_script(
            "const done = arguments[1]; const picture = new Image();"
            "picture.onload = () => { const canvas = document.createElement('canvas');"
            " canvas.width = picture.width; canvas.height = picture.height;"
            " const context = canvas.getContext('2d'); context.drawImage(picture, 0, 0);"
            " const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data; let dark = 0;"
            " for (let i = 0; i < pixels.length; i += 4) if (pixels[i] + pixels[i + 1] + pixels[i + 2] < 300) dark++;"
            " done(dark); };"
            "picture.onerror = () => done(-1);"
            "picture.src = 'data:image/png;base64,' + arguments[0];", element.screenshot_as_base64)

    work = tempfile.mkdtemp()
    log = open(os.path.join(work, "server.log"), "w+")
    server = subprocess.Popen([server_bin, "--listen", "127.0.0.1:0", "--distribution", distribution],
                              stderr=log, env=dict(os.environ, TMPDIR=work))
    driver = None
    try:
        port = None
        for _ in range(600):
            log.seek(0)
            found = re.search(r"hört auf 127\.0\.0\.1:(\d+)\n", log.read())
            if found:
                port = int(found.group(1))
                break
            time.sleep(0.05)
        assert port, "server did not listen"

        downloads = os.path.join(work, "downloads")
        driver = chromium.headless(os.path.join(work, "profil"),
                                   prefs={"download.default_directory": downloads,
                                          "download.prompt_for_download": False})
        gate = Gate()
        proxy = start_proxy(port, gate)
        driver.get(f"http://127.0.0.1:{proxy.server_address[1]}/")
        assert "Rechnung prüfen" in driver.title, driver.title
        wait = WebDriverWait(driver, 300)
        shortly = WebDriverWait(driver, 60)

        def check(path, verdict):
            driver.find_element(By.ID, "datei").send_keys(os.path.abspath(path))
            wait.until(lambda d: d.find_element(By.ID, "urteil").is_displayed()
                       and verdict in d.find_element(By.ID, "urteil").text)
            return driver.find_element(By.ID, "urteil").text

        def status():
            return driver.find_element(By.ID, "status").text

        # The verdict shows while the renderings are still being made, and they can be cancelled.
        gate.renderings.clear()
        line = check(valid, "E-Rechnung gültig")
        assert "XRechnung" in driver.find_element(By.ID, "urteile").text, "no XRechnung line"
        print("gültig:", line)
        assert "Darstellung wird erzeugt" in status(), status()
        assert driver.find_element(By.ID, "abbrechen").is_displayed(), "no way to cancel"
        driver.find_element(By.ID, "abbrechen").click()
        shortly.until(lambda d: "abgebrochen" in d.find_element(By.ID, "darstellung-hinweis").text)
        assert not driver.find_element(By.ID, "abbrechen").is_displayed()
        assert "E-Rechnung gültig" in driver.find_element(By.ID, "urteil").text, "the verdict went"
        line = check(valid, "E-Rechnung gültig")
        gate.renderings.set()
        frame = shortly.until(lambda d: d.find_element(By.ID, "darstellung"))
        assert frame.get_attribute("sandbox") == "", "the frame must be sandboxed without exceptions"
        assert len(frame.get_attribute("srcdoc")) > 1000, "no rendering in the frame"
        # The rendering is saved under a name of its own, never in the invoice's place.
        stem = os.path.splitext(os.path.basename(valid))[0]
        driver.find_element(By.ID, "pdf-link").click()
        saved = os.path.join(downloads, stem + "-Darstellung.pdf")
        shortly.until(lambda d: os.path.exists(saved))
        with open(saved, "rb") as pdf:
            assert pdf.read(5) == b"%PDF-", "the saved rendering is no PDF"
        assert driver.find_element(By.ID, "bericht-xml-link").is_displayed(), "no report link"
        driver.switch_to.frame(frame)
        shown = driver.find_element(By.TAG_NAME, "body").text
        driver.switch_to.default_content()
        assert len(shown) > 100, "the rendering shows nothing: " + shown[:200]
        # Chromium draws a frame lazily; waiting for it is no measure of time.
        driver.execute_script("arguments[0].scrollIntoView()", frame)
        shortly.until(lambda d: painted(d.find_element(By.ID, "darstellung")) > 1000)
        # The frame runs no script: the rendering's own script (tabs) stays out, and the page's
        # script cannot reach into the frame's document (it has an opaque origin).
        assert driver.execute_script(
            "try { return document.getElementById('darstellung').contentDocument === null; }"
            " catch (e) { return true; }"), "the frame shares the page's origin"

        # A busy server: the page waits as its answer asks and sends the same file again, until
        # it is cancelled or the server takes it.
        gate.busy = True
        driver.find_element(By.ID, "datei").send_keys(os.path.abspath(valid))
        shortly.until(lambda d: "ausgelastet" in d.find_element(By.ID, "status").text)
        driver.find_element(By.ID, "abbrechen").click()
        shortly.until(lambda d: "abgebrochen" in d.find_element(By.ID, "status").text)
        assert not driver.find_element(By.ID, "urteil").is_displayed()
        driver.find_element(By.ID, "datei").send_keys(os.path.abspath(invalid))
        shortly.until(lambda d: "ausgelastet" in d.find_element(By.ID, "status").text)
        gate.busy = False
        line = check(invalid, "E-Rechnung ungültig")
        assert os.path.basename(invalid) in line, line
        print("ungültig:", line)
        rows = driver.find_elements(By.CSS_SELECTOR, "#befunde tbody tr")
        assert rows, "no finding shown"
        first = [cell.text for cell in rows[0].find_elements(By.TAG_NAME, "td")]
        print("erster Befund:", first)
        assert first[0] in ("Fehler", "Warnung", "Information") and first[1], first
        # An English rule's message: the German text first, the original smaller below it.
        originals = driver.find_elements(By.CSS_SELECTOR, "#befunde tbody td .original")
        assert originals, "no German text beside an original"
        german = originals[0].find_element(By.XPATH, "..").text.split("\n")[0]
        assert originals[0].text.startswith("Original: [BR-"), originals[0].text
        assert german and not german.startswith("[") and german not in originals[0].text, german
        # The second rendering in the page is drawn as well.
        frame = shortly.until(lambda d: d.find_element(By.ID, "darstellung"))
        driver.execute_script("arguments[0].scrollIntoView()", frame)
        shortly.until(lambda d: painted(d.find_element(By.ID, "darstellung")) > 1000)

        # A phone's width: the findings fit, the place column included.
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True})
        width, inner, right = driver.execute_script(
            "const cells = document.querySelectorAll('#befunde tbody tr:first-child td');"
            "return [document.documentElement.scrollWidth, innerWidth,"
            " cells[cells.length - 1].getBoundingClientRect().right];")
        if os.environ.get("BELEGWART_PAGE_SHOTS"):
            driver.execute_script("document.getElementById('befunde').scrollIntoView()")
            driver.save_screenshot(os.path.join(os.environ["BELEGWART_PAGE_SHOTS"], "befunde-390.png"))
        # A phone widens its layout to what overflows, so innerWidth alone would pass.
        assert width <= inner <= 390 and right <= inner, f"{width} px wide, place ends at {right}, window {inner}"
        driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

        # The page's policy is in force: an inline script injected into the page does not run.
        driver.execute_script(
            "const s = document.createElement('script'); s.textContent = 'window.eingeschleust = 1';"
            " document.body.appendChild(s);")
        assert driver.execute_script("return window.eingeschleust === undefined"), "CSP not in force"
        print("ok")
        return 0
    finally:
        if driver:
            driver.quit()
        server.terminate()
        server.wait(timeout=60)
        log.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
