"""read_sheet, iter_rows and sheet_names against the qtxfmt sheet command on
the workbook reader's own test workbooks, and their errors."""

import csv
import io
import pathlib

import pytest

import qtxfmt
from conftest import REPOSITORY

WORKBOOKS = REPOSITORY / "tests" / "sheet" / "workbooks"
GOOD = ["formats", "resaved-formats", "types", "resaved-types", "readme", "dates1904", "isodates",
        "formulas", "hand-written", "minimal", "sheet-names", "declared-extent", "not-finite",
        "refused-code"]

pytestmark = pytest.mark.skipif(not qtxfmt._qtxfmt.has_workbooks, reason="built without the reader")


def book(name):
    return str(WORKBOOKS / f"{name}.xlsx")


def rows_of_csv(lines):
    # A row of one empty cell is an empty line, which csv reads as no cells.
    return [row or [""] for row in csv.reader(io.StringIO("".join(line + "\n" for line in lines)))]


@pytest.mark.parametrize("name", GOOD)
def test_read_sheet_gives_the_commands_rows(command, name):
    names = qtxfmt.sheet_names(book(name))
    assert names == command("sheet", "--sheets", book(name))
    for index, sheet in enumerate(names):
        expected = rows_of_csv(command("sheet", "--sheet", str(index + 1), book(name)))
        assert qtxfmt.read_sheet(book(name), index) == expected, sheet
        assert qtxfmt.read_sheet(book(name), sheet) == expected, sheet
        assert list(qtxfmt.iter_rows(pathlib.Path(book(name)), index)) == expected, sheet


@pytest.mark.parametrize("name", GOOD)
def test_write_csv_writes_the_commands_bytes(command, name, tmp_path):
    opened = qtxfmt.Workbook(book(name))
    for index, sheet in enumerate(opened.sheet_names):
        written = tmp_path / f"{index}.csv"
        cells = opened.write_csv(index, written)
        assert written.read_bytes() == command("sheet", "--sheet", str(index + 1), book(name), raw=True)
        rows = opened.read_sheet(index)
        assert cells == sum(1 for row in rows for cell in row if cell), sheet


def test_write_csv_keeps_the_rows_before_a_fault_and_reports_bad_files(tmp_path):
    written = tmp_path / "bad.csv"
    with pytest.raises(qtxfmt.WorkbookError) as caught:
        qtxfmt.Workbook(book("bad-number")).write_csv(0, written)
    assert caught.value.part == "xl/worksheets/sheet1.xml"
    assert written.read_bytes() == b"one,1.5\n"
    with pytest.raises(FileNotFoundError):
        qtxfmt.Workbook(book("minimal")).write_csv(0, tmp_path / "no-such-folder" / "x.csv")


@pytest.mark.parametrize("options, args", [
    ({"locale": "de-DE"}, ["--locale", "de-DE"]),
    ({"iso": True, "tz": "+01:00"}, ["--iso", "--tz", "+01:00"]),
    ({"date_system": 1904}, ["--date-system", "1904"]),
    ({"range": "B2:D9"}, ["--range", "B2:D9"]),
    ({"rules": "library"}, ["--rules", "library"]),
    ({"general": "short"}, ["--general", "short"]),
])
def test_options_mean_what_the_commands_do(command, options, args):
    for name in ("formats", "types", "readme"):
        expected = rows_of_csv(command("sheet", *args, book(name)))
        assert qtxfmt.read_sheet(book(name), **options) == expected, name


def test_iter_rows_streams_a_sheet_longer_than_a_batch(tmp_path):
    openpyxl = pytest.importorskip("openpyxl")
    workbook = openpyxl.Workbook()
    sheet = workbook.active
    for k in range(1, 2000):
        sheet.append([k, k / 7, f"row {k}"])
        sheet.cell(k, 2).number_format = "#,##0.000"
    path = tmp_path / "long.xlsx"
    workbook.save(path)
    rows = list(qtxfmt.iter_rows(path))
    assert rows == qtxfmt.read_sheet(path)
    assert len(rows) == 1999 and rows[1499] == ["1500", "214.286", "row 1500"]


# workbook, the part named, the rows iter_rows hands out before the fault
BAD = [
    ("notzip", None, []),
    ("no-relationships", "_rels/.rels", None),
    ("external-entity", "xl/sharedStrings.xml", None),
    ("bomb", "xl/worksheets/sheet1.xml", []),
    ("doctype", "xl/worksheets/sheet1.xml", []),
    ("missing-sheet", "xl/worksheets/sheet1.xml", []),
    ("bad-number", "xl/worksheets/sheet1.xml", [["one", "1.5"]]),
    ("bad-reference", "xl/worksheets/sheet1.xml", [["one", "1.5"]]),
    ("shared-string-range", "xl/worksheets/sheet1.xml", [["one", "1.5"]]),
    ("truncated-xml", "xl/worksheets/sheet1.xml", [["one", "1.5"]]),
    ("wide", "xl/worksheets/sheet1.xml", None),
    ("rows-out-of-order", "xl/worksheets/sheet1.xml", None),
]


@pytest.mark.parametrize("name, part, before", BAD, ids=[b[0] for b in BAD])
def test_a_bad_workbook_raises_workbook_error_naming_the_part(capfd, name, part, before):
    with pytest.raises(qtxfmt.WorkbookError) as caught:
        qtxfmt.read_sheet(book(name))
    error = caught.value
    assert isinstance(error, ValueError)
    assert (error.path, error.part) == (book(name), part)
    assert error.message and error.message in str(error) and book(name) in str(error)
    if before is not None:
        handed = []
        with pytest.raises(qtxfmt.WorkbookError):
            for row in qtxfmt.iter_rows(book(name)):
                handed.append(row)
        assert handed == before
    assert capfd.readouterr() == ("", "")


def test_sheets_options_and_files_that_are_not_there(tmp_path):
    with pytest.raises(FileNotFoundError):
        qtxfmt.read_sheet(tmp_path / "none.xlsx")
    with pytest.raises(FileNotFoundError):
        qtxfmt.sheet_names(tmp_path / "none.xlsx")
    with pytest.raises(ValueError, match="no sheet 'Nope'"):
        qtxfmt.read_sheet(book("formats"), "Nope")
    with pytest.raises(IndexError):
        qtxfmt.read_sheet(book("formats"), 2)
    for options in [{"range": "A0:B"}, {"locale": "xx-YY"}, {"date_system": "jdn"}, {"tz": "+1"}]:
        with pytest.raises(ValueError):
            qtxfmt.read_sheet(book("formats"), **options)
    with pytest.raises(TypeError):
        qtxfmt.read_sheet(book("formats"), 1.5)
    for index in [10**30, -(10**30), 10**18]:
        with pytest.raises(IndexError, match="no sheet"):
            qtxfmt.read_sheet(book("formats"), index)


def test_a_closed_workbook_raises_value_error():
    opened = qtxfmt.Workbook(book("types"))
    opened.close()
    assert repr(opened) == "Workbook(closed)"
    for read in [lambda: opened.sheet_names, lambda: opened.path, lambda: opened.uses_1904,
                 lambda: opened.read_sheet(0), lambda: opened.iter_rows(0),
                 lambda: opened.write_csv(0, "/dev/null")]:
        with pytest.raises(ValueError, match="the workbook is closed"):
            read()


def test_rows_are_as_wide_as_their_cells_and_empty_cells_share_one_str():
    rows = qtxfmt.read_sheet(book("declared-extent"))
    assert rows == [[str(n)] for n in range(1, 1001)]
    types = qtxfmt.read_sheet(book("types"))
    empties = {id(cell) for row in types for cell in row if cell == ""}
    assert len(empties) == 1 and len(types[4]) == 7


def test_cells_of_no_finite_number_show_num_and_are_noticed_once(capfd):
    notices = []
    rows = qtxfmt.read_sheet(book("not-finite"), notices=notices)
    assert rows == [["1.5", "#NUM!", "#NUM!", "#NUM!", "0"], ["2", "#NUM!", "", "", ""]]
    assert notices == [qtxfmt.ValueNotice("Sheet1", "B1", "NaN")]
    assert capfd.readouterr() == ("", "")


def test_refused_codes_come_back_as_notices_not_output(capfd, command):
    notices = []
    rows = qtxfmt.read_sheet(book("refused-code"), notices=notices)
    assert rows == rows_of_csv(command("sheet", book("refused-code")))
    assert notices and all(isinstance(n, qtxfmt.FormatNotice) for n in notices)
    assert all(n.sheet == "Sheet1" and n.code and n.reason for n in notices)
    assert capfd.readouterr() == ("", "")


def test_a_workbook_opened_once_reads_each_sheet_as_read_sheet_does():
    with qtxfmt.Workbook(book("types"), locale="fr-FR") as opened:
        assert opened.sheet_names == qtxfmt.sheet_names(book("types"))
        expected = [qtxfmt.read_sheet(book("types"), k, locale="fr-FR") for k in range(3)]
        assert [opened.read_sheet(k) for k in range(3)] == expected
        # two sheets streamed at once, row by row in turn
        first, second = opened.iter_rows(0), opened.iter_rows("Ledger")
        mixed = [(a, b) for a, b in zip(first, second)]
        assert mixed == list(zip(expected[0], expected[2]))
        assert opened.read_sheet("Ledger", range="A1:B2") == [row[:2] for row in expected[2][:2]]
    assert qtxfmt.Workbook(book("dates1904")).uses_1904
    assert not qtxfmt.Workbook(book("dates1904"), date_system="1900").uses_1904
