"""Debian's Chromium, headless, driven by Selenium through Debian's chromium-driver, for the tests
that look at our pages as a browser shows them."""
import shutil


def missing():
    """Why no browser can be had here (German, for the skip message), or "" when one can."""
    if not (shutil.which("chromium") and shutil.which("chromedriver")):
        return "chromium oder chromium-driver fehlt"
    try:
        import selenium  # noqa: F401
    except ImportError:
        return "python3-selenium fehlt"
    return ""


def headless(profile, arguments=(), prefs=None):
    """A driver of a new headless Chromium with its profile in `profile` and more `arguments`."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium")
    for argument in ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                     "--no-first-run", "--user-data-dir=" + profile, *arguments]:
        options.add_argument(argument)
    if prefs:
        options.add_experimental_option("prefs", prefs)
    return webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
