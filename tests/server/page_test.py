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

        options = webdriver.ChromeOptions()
        options.binary_location = shutil.which("chromium")
        for argument in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                         "--no-first-run", "--user-data-dir=" + os.path.join(work, "profil")]:
            options.add_argument(argument)
        downloads = os.path.join(work, "downloads")
        options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                                  "download.prompt_for_download": False})
        driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
        driver.get(f"http://127.0.0.1:{port}/")
        assert "Rechnung prüfen" in driver.title, driver.title
        wait = WebDriverWait(driver, 300)
        shortly = WebDriverWait(driver, 60)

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

        line = check(invalid, "E-Rechnung ungültig")
        print("ungültig:", line)
        rows = driver.find_elements(By.CSS_SELECTOR, "#befunde tbody tr")
        assert rows, "no finding shown"
        first = [cell.text for cell in rows[0].find_elements(By.TAG_NAME, "td")]
        print("erster Befund:", first)
        assert first[0] in ("Fehler", "Warnung", "Information") and first[1], first
        # The second rendering in the page is drawn as well.
        frame = driver.find_element(By.ID, "darstellung")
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
