#!/usr/bin/python3
"""The server's German page in headless Chromium (Debian's chromium and chromium-driver, driven
by Selenium): upload a valid and an invalid invoice; the verdict and a finding appear, the
rendering shows in its sandboxed frame, and nothing of the invoice runs script in the page.

    page_test.py SERVER DISTRIBUTION VALID.xml INVALID.xml
Exit 77 (skipped) when Chromium, its driver, Selenium or the tool distribution is missing."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77


def main():
    server_bin, distribution, valid, invalid = sys.argv[1:5]
    if not os.path.exists(os.path.join(distribution, "validator")):
        print("Werkzeug-Distribution fehlt:", distribution)
        return SKIP
    if not (shutil.which("chromium") and shutil.which("chromedriver")):
        print("chromium oder chromium-driver fehlt")
        return SKIP
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        from selenium.webdriver.common.by import By
        from selenium.webdriver.support.ui import WebDriverWait
    except ImportError:
        print("python3-selenium fehlt")
        return SKIP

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

        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium")
        for argument in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                         "--no-first-run", "--user-data-dir=" + os.path.join(work, "profil")]:
            options.add_argument(argument)
        driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
        driver.get(f"http://127.0.0.1:{port}/")
        assert "Rechnung prüfen" in driver.title, driver.title
        wait = WebDriverWait(driver, 300)

        def check(path, verdict):
            driver.find_element(By.ID, "datei").send_keys(os.path.abspath(path))
            wait.until(lambda d: d.find_element(By.ID, "urteil").is_displayed()
                       and verdict in d.find_element(By.ID, "urteil").text)
            return driver.find_element(By.ID, "urteil").text

        line = check(valid, "E-Rechnung gültig")
        assert "XRechnung" in driver.find_element(By.ID, "urteile").text, "no XRechnung line"
        print("gültig:", line)
        frame = driver.find_element(By.ID, "darstellung")
        assert frame.get_attribute("sandbox") == "", "the frame must be sandboxed without exceptions"
        assert len(frame.get_attribute("srcdoc")) > 1000, "no rendering in the frame"
        assert driver.find_element(By.ID, "pdf-link").is_displayed(), "no PDF link"
        assert driver.find_element(By.ID, "bericht-xml-link").is_displayed(), "no report link"
        driver.switch_to.frame(frame)
        shown = driver.find_element(By.TAG_NAME, "body").text
        driver.switch_to.default_content()
        assert len(shown) > 100, "the rendering shows nothing: " + shown[:200]
        # The frame runs no script: the rendering's own script (tabs) stays out, and the page's
        # script cannot reach into the frame's document (it has an opaque origin).
        assert driver.execute_script(
            "try { return document.getElementById('darstellung').contentDocument === null; }"
            " catch (e) { return true; }"), "the frame shares the page's origin"

        line = check(invalid, "E-Rechnung ungültig")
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
