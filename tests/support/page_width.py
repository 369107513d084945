#!/usr/bin/python3
"""How wide a page of ours lays out in headless Chromium at a given window width.

    page_width.py PAGE.html WIDTH
Prints the page's scroll width; exit 0 when it fits WIDTH, 1 when it is wider, 77 (skipped)
when Chromium, its driver or Selenium is missing."""
import os
import shutil
import sys
import tempfile

SKIP = 77


def main():
    page, width = sys.argv[1], int(sys.argv[2])
    if not (shutil.which("chromium") and shutil.which("chromedriver")):
        print("chromium oder chromium-driver fehlt")
        return SKIP
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
    except ImportError:
        print("python3-selenium fehlt")
        return SKIP
    profile = tempfile.mkdtemp()
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    for argument in ["--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                     "--hide-scrollbars", f"--window-size={width},900", "--user-data-dir=" + profile]:
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
    try:
        driver.get("file://" + os.path.abspath(page))
        inner = driver.execute_script("return window.innerWidth")
        wide = driver.execute_script("return document.documentElement.scrollWidth")
        print(f"{wide} px bei {inner} px Fensterbreite")
        return 0 if wide <= inner else 1
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
