"""Workbooks (.xlsx, .xlsm) read as the text their cells show."""

import os
from typing import Iterator, List, Optional, Union

from . import _qtxfmt

PathLike = Union[str, "os.PathLike[str]"]
Sheet = Union[None, str, int]

# Rows iter_rows reads at a time with the GIL released.
_BATCH = 512


def _path(path):
    if not _qtxfmt.has_workbooks:
        raise RuntimeError("qtxfmt was built without the workbook reader (libzip, expat)")
    path = os.fsdecode(os.fspath(path))
    os.stat(path)  # FileNotFoundError, PermissionError as for any file
    return path


def _rows(path, sheet, range, locale, date_system, iso, tz, notices):
    return _qtxfmt._SheetRows(_path(path), sheet, range, locale, date_system, iso, tz, notices)


def sheet_names(path: PathLike) -> List[str]:
    """The names of a workbook's worksheets, in workbook order.

    >>> qtxfmt.sheet_names("ledger.xlsx")
    ['Ledger', 'Notes']
    """
    return _qtxfmt._sheet_names(_path(path))


def read_sheet(
    path: PathLike,
    sheet: Sheet = None,
    *,
    range: Optional[str] = None,
    locale: str = "en-US",
    date_system: Union[None, str, int] = None,
    iso: bool = False,
    tz=None,
    notices: Optional[list] = None,
) -> List[List[str]]:
    """Every row of a sheet as the texts its cells show, as `qtxfmt sheet` writes them.

    sheet is None (the first), a name or a 0-based index; range an A1
    range ("B2:F40") or None for the whole sheet. Rows run from the first
    (or the range's first) to the last used one, empty rows included, each
    at least as wide as the sheet's recorded dimension; empty cells are "".
    Numbers go through the workbook's own number formats, booleans show
    TRUE and FALSE, errors as stored. date_system None takes the
    workbook's own; locale, iso and tz are those of Format. A format code
    the formatter does not support shows its cells as General and, when
    notices is a list, adds a FormatNotice to it.

    Raises WorkbookError naming the part for a damaged or hostile
    workbook, ValueError for a missing sheet or a bad option.

    >>> qtxfmt.read_sheet("ledger.xlsx", range="A1:B2")
    [['Date', 'Amount'], ['1 Mar 2024', '(1,234.50)']]
    """
    return _rows(path, sheet, range, locale, date_system, iso, tz, notices).rest()


def iter_rows(
    path: PathLike,
    sheet: Sheet = None,
    *,
    range: Optional[str] = None,
    locale: str = "en-US",
    date_system: Union[None, str, int] = None,
    iso: bool = False,
    tz=None,
    notices: Optional[list] = None,
) -> Iterator[List[str]]:
    """The rows of a sheet one at a time, as read_sheet gives them, for
    sheets too big to hold: the sheet is streamed from the file.

    A fault of the workbook is raised (WorkbookError) after the rows before
    it; the workbook is opened when the first row is asked for.

    >>> for row in qtxfmt.iter_rows("ledger.xlsx"):
    ...     print(row)
    ['Date', 'Amount']
    ['1 Mar 2024', '(1,234.50)']
    """
    rows = _rows(path, sheet, range, locale, date_system, iso, tz, notices)
    while True:
        batch = rows.next(_BATCH)
        if not batch:
            return
        yield from batch
