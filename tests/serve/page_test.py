"""The page of `qtxfmt serve` in headless Chromium, driven by Selenium: a
code and a value typed as a person types them, and a workbook uploaded.

    QTXFMT_CLI=build/cli/qtxfmt python3 -m pytest tests/serve/page_test.py

Chromium comes from PATH (chromium, chromium-browser) or QTXFMT_CHROMIUM,
its driver from PATH (chromedriver) or QTXFMT_CHROMEDRIVER; Debian's
packages: chromium, chromium-driver, python3-selenium.
"""

import base64
import os
import pathlib
import shutil
import signal
import subprocess
import tempfile

import pytest

# CI sets QTXFMT_BROWSER_REQUIRED: there a missing browser fails the run.
REQUIRED = bool(os.environ.get("QTXFMT_BROWSER_REQUIRED"))
if not REQUIRED:
    pytest.importorskip("selenium.webdriver")
from selenium import webdriver  # noqa: E402
from selenium.common.exceptions import StaleElementReferenceException  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import Select, WebDriverWait  # noqa: E402

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent
WORKBOOKS = HERE.parent / "sheet" / "workbooks"
WAIT_SECONDS = 20


def command():
    return os.environ.get("QTXFMT_CLI") or str(ROOT / "build" / "cli" / "qtxfmt")


def found(setting, *names):
    if os.environ.get(setting):
        return os.environ[setting]
    for name in names:
        path = shutil.which(name)
        if path:
            return path
    return None


@pytest.fixture(scope="module")
def address():
    """The address of a server on a free loopback port; stopped with Ctrl-C."""
    server = subprocess.Popen([command(), "serve", "--port", "0"], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
    line = server.stdout.readline()
    assert line.startswith("qtxfmt serve: http://127.0.0.1:"), line
    yield line.split()[2]
    server.send_signal(signal.SIGINT)
    assert server.wait(timeout=15) == 0


@pytest.fixture(scope="module")
def browser():
    chromium = found("QTXFMT_CHROMIUM", "chromium", "chromium-browser")
    driver = found("QTXFMT_CHROMEDRIVER", "chromedriver")
    if not chromium or not driver:
        missing = "chromium and chromedriver are not installed (tools/setup-debian.sh web)"
        if REQUIRED:
            pytest.fail(missing)
        pytest.skip(missing)
    profile = tempfile.mkdtemp(prefix="qtxfmt-chromium-")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=1200,1000", "--user-data-dir=" + profile):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
    # The driver named outright, so that nothing is looked up or fetched.
    session = webdriver.Chrome(service=Service(executable_path=driver), options=options)
    yield session
    session.quit()
    shutil.rmtree(profile, ignore_errors=True)


def wait_for(browser, condition, what):
    # The page replaces its rows as answers come: an element read while that
    # happens is read again.
    wait = WebDriverWait(browser, WAIT_SECONDS,
                         ignored_exceptions=(StaleElementReferenceException,))
    return wait.until(lambda _: condition(), what)


def replace_text(element, text):
    element.clear()
    element.send_keys(text)


def output_rows(browser):
    return [(row.find_element(By.CSS_SELECTOR, ".text").text,
             row.find_element(By.CSS_SELECTOR, ".colour").text)
            for row in browser.find_elements(By.CSS_SELECTOR, "#output tr.result")]


@pytest.fixture
def page(browser, address):
    browser.get(address)
    wait_for(browser, lambda: output_rows(browser), "the first output")
    return browser


def test_typed_code_and_value_show_their_text_and_colour(page):
    replace_text(page.find_element(By.ID, "code"), "#,##0.00;[Red](#,##0.00)")
    replace_text(page.find_element(By.ID, "values"), "-1234.5")
    wait_for(page, lambda: output_rows(page) == [("(1,234.50)", "Red")], "(1,234.50) in Red")

    # The output follows the locale as it is typed.
    replace_text(page.find_element(By.ID, "locale"), "de-DE")
    wait_for(page, lambda: output_rows(page) == [("(1.234,50)", "Red")], "the German text")


def test_a_bad_code_shows_its_error_and_marks_its_position(page):
    code = page.find_element(By.ID, "code")
    replace_text(code, "0.0.0")
    error = page.find_element(By.ID, "code-error")
    wait_for(page, lambda: error.is_displayed() and "second decimal point" in error.text,
             "the error")
    assert page.find_element(By.CSS_SELECTOR, "#code-mark mark").text == "."
    assert "character 4" in error.text
    assert code.get_attribute("aria-invalid") == "true"

    code.send_keys("\b\b")  # "0.0" is a good code again
    wait_for(page, lambda: not error.is_displayed() and output_rows(page), "the error gone")
    assert code.get_attribute("aria-invalid") is None


def test_an_uploaded_workbook_shows_its_cells_sheet_by_sheet(page):
    page.find_element(By.ID, "workbook").send_keys(str(WORKBOOKS / "formats.xlsx"))
    cell = (By.CSS_SELECTOR, '#sheets section[data-sheet="Formats"] td[data-cell="B4"]')
    wait_for(page, lambda: page.find_elements(*cell), "the first sheet's cells")
    assert page.find_element(*cell).text == "1234.57"
    assert page.find_element(By.CSS_SELECTOR, 'td[data-cell="A4"]').text == "0.00"

    tabs = page.find_elements(By.CSS_SELECTOR, "#sheet-tabs button")
    assert [tab.text for tab in tabs] == ["Formats", "Builtins"]
    second = page.find_element(By.CSS_SELECTOR, '#sheets section[data-sheet="Builtins"]')
    assert not second.is_displayed()
    tabs[1].click()
    wait_for(page, second.is_displayed, "the second sheet")

    # The workbook is read again under the rules chosen: day 0 of the 1900
    # calendar as spreadsheets show it, and as the library's rules do.
    day0 = (By.CSS_SELECTOR, '#sheets section[data-sheet="Formats"] td[data-cell="D23"]')
    assert page.find_element(*day0).get_attribute("textContent") == "1/0/1900"
    Select(page.find_element(By.ID, "rules")).select_by_value("library")
    wait_for(page, lambda: page.find_element(*day0).get_attribute("textContent") == "12/31/1899",
             "the library's text")


def test_a_workbook_dropped_on_the_page_is_read(page):
    # What a drag from the file manager hands the page: a drop event whose
    # DataTransfer holds the file.
    data = base64.b64encode((WORKBOOKS / "minimal.xlsx").read_bytes()).decode("ascii")
    page.execute_script("""
        const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
        const transfer = new DataTransfer();
        transfer.items.add(new File([bytes], "minimal.xlsx"));
        document.getElementById("drop").dispatchEvent(
            new DragEvent("drop", {dataTransfer: transfer, bubbles: true, cancelable: true}));
    """, data)
    cell = (By.CSS_SELECTOR, '#sheets section[data-sheet="Sheet1"] td[data-cell="B1"]')
    wait_for(page, lambda: page.find_elements(*cell), "the dropped workbook's cells")
    assert page.find_element(*cell).text == "1.5"
    assert "minimal.xlsx: 1 sheet" in page.find_element(By.ID, "sheet-status").text


def test_a_damaged_workbook_shows_the_reader_s_message(page):
    page.find_element(By.ID, "workbook").send_keys(str(WORKBOOKS / "notzip.xlsx"))
    status = page.find_element(By.ID, "sheet-status")
    wait_for(page, lambda: "not a workbook" in status.text, "the reader's message")
    assert not page.find_elements(By.CSS_SELECTOR, "#sheets table")
