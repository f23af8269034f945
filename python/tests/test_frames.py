"""read_excel: DataFrames of the shown text, from every kind of workbook."""

import subprocess
import sys

import pytest

import qtxfmt
from conftest import REPOSITORY

WORKBOOKS = REPOSITORY / "tests" / "sheet" / "workbooks"
KINDS = ["types.xlsx", "kinds/types.xls", "kinds/types.ods", "kinds/types.fods"]

pytestmark = pytest.mark.skipif(not qtxfmt._qtxfmt.has_workbooks, reason="built without the reader")
pandas = pytest.importorskip("pandas")


@pytest.mark.parametrize("name", KINDS)
def test_every_kind_gives_the_frame_of_its_rows(name):
    path = WORKBOOKS / name
    rows = qtxfmt.read_sheet(path, 0)
    frame = qtxfmt.read_excel(path)
    assert list(frame.columns) == rows[0]
    assert frame.values.tolist() == rows[1:]
    positional = qtxfmt.read_excel(path, header=None)
    assert list(positional.columns) == list(range(len(rows[0])))
    assert positional.values.tolist() == rows
    assert all(isinstance(cell, str) for cell in positional.values.ravel())


def test_sheets_by_name_list_or_all_and_the_reader_options():
    path = WORKBOOKS / "kinds" / "types.ods"
    frames = qtxfmt.read_excel(path, sheet_name=None, header=None)
    assert list(frames) == qtxfmt.sheet_names(path)
    assert frames["Ledger"].values.tolist() == qtxfmt.read_sheet(path, "Ledger")
    chosen = qtxfmt.read_excel(path, sheet_name=["Ledger", 0], header=None)
    assert list(chosen) == ["Ledger", 0]
    ranged = qtxfmt.read_excel(path, header=None, range="B2:C3")
    assert ranged.values.tolist() == [["1", "-2.5"], ["TRUE", "FALSE"]]
    iso = qtxfmt.read_excel(WORKBOOKS / "kinds" / "dates1904.xls", header=None, iso=True)
    assert iso.values.tolist() == qtxfmt.read_sheet(WORKBOOKS / "kinds" / "dates1904.xls", iso=True)
    with pytest.raises(TypeError):
        qtxfmt.read_excel(path, no_such_option=1)
    with pytest.raises(ValueError):
        qtxfmt.read_excel(path, header=-1)


def test_header_names_are_made_unique_as_pandas_makes_them():
    assert qtxfmt.frames._column_names(["a", "", "a", "a.1", "a"]) == [
        "a", "Unnamed: 1", "a.1", "a.1.1", "a.2"]


def test_pandas_is_imported_only_when_called():
    code = "import sys, qtxfmt; print('pandas' in sys.modules)"
    assert subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          check=True).stdout.strip() == "False"
