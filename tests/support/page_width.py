#!/usr/bin/python3
"""How wide a page of ours lays out in headless Chromium at a given window width.

    page_width.py PAGE.html WIDTH
Prints the page's scroll width; exit 0 when it fits WIDTH, 1 when it is wider, 77 (skipped)
when Chromium, its driver or Selenium is missing."""
import os
import shutil
import sys
import tempfile

import chromium

SKIP = 77


def main():
    page, width = sys.argv[1], int(sys.argv[2])
    why = chromium.missing()
    if why:
        print(why)
        return SKIP
    profile = tempfile.mkdtemp()
    driver = chromium.headless(profile, ["--hide-scrollbars", f"--window-size={width},900"])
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
