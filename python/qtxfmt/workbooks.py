"""Workbooks (.xlsx, .xlsm, .xls, .ods, .fods) read as the text their cells show."""

import os
from typing import Iterator, List, Optional, Union

from . import _qtxfmt

PathLike = Union[str, "os.PathLike[str]"]
Sheet = Union[None, str, int]

# Rows iter_rows reads at a time with the GIL released.
_BATCH = 512


class Workbook:
    """A workbook opened once, for reading several of its sheets.

    The options are read_sheet's: locale, date_system (None: the
    workbook's own), iso, tz, notices (a list that gets a FormatNotice
    for each format code the formatter does not support), rules
    ("display": the text spreadsheets show; "library": the stored-format
    rules) and general ("full": General numbers with up to 15 significant
    digits, as spreadsheets write CSV; "short": at most 11 characters, as a
    cell shows them). Raises
    WorkbookError naming the part for a damaged or hostile workbook.

    >>> with qtxfmt.Workbook("ledger.xlsx", locale="de-DE") as book:
    ...     tables = {name: book.read_sheet(name) for name in book.sheet_names}
    """

    def __init__(self, path: PathLike, *, locale: str = "en-US",
                 date_system: Union[None, str, int] = None, iso: bool = False, tz=None,
                 notices: Optional[list] = None, rules: str = "display",
                 general: str = "full") -> None:
        if not _qtxfmt.has_workbooks:
            raise RuntimeError("qtxfmt was built without the workbook reader (libzip, ISA-L, expat)")
        path = os.fsdecode(os.fspath(path))
        os.stat(path)  # FileNotFoundError, PermissionError as for any file
        self._book = _qtxfmt._Workbook(path, locale, date_system, iso, tz, notices, rules, general)

    @property
    def path(self) -> str:
        """The workbook's file.

        >>> qtxfmt.Workbook("ledger.xlsx").path
        'ledger.xlsx'
        """
        return self._open().path

    @property
    def sheet_names(self) -> List[str]:
        """The worksheets' names, in workbook order.

        >>> qtxfmt.Workbook("ledger.xlsx").sheet_names
        ['Ledger', 'Notes']
        """
        return self._open().sheet_names

    @property
    def uses_1904(self) -> bool:
        """True when dates count from 1904 (the workbook's own, or the date_system given).

        >>> qtxfmt.Workbook("old-mac.xlsx").uses_1904
        True
        """
        return self._open().uses_1904

    def read_sheet(self, sheet: Sheet = None, *, range: Optional[str] = None) -> List[List[str]]:
        """Every row of a sheet, as qtxfmt.read_sheet gives them.

        >>> book.read_sheet("Ledger", range="A1:B1")
        [['Date', 'Amount']]
        """
        return self._open().rows(sheet, range).rest()

    def iter_rows(self, sheet: Sheet = None, *, range: Optional[str] = None) -> Iterator[List[str]]:
        """The rows of a sheet one at a time, as qtxfmt.iter_rows gives them.

        >>> next(book.iter_rows(0))
        ['Date', 'Amount']
        """
        rows = self._open().rows(sheet, range)
        return _streamed(rows)

    def write_csv(self, sheet: Sheet, file: PathLike, *, range: Optional[str] = None) -> int:
        """Writes a sheet to a file as the CSV `qtxfmt sheet` writes (RFC 4180
        quoting, a line feed after each row), streamed with the GIL released;
        gives the number of cells that show some text. Raises WorkbookError
        for a fault of the sheet (the rows before it are in the file) and
        OSError when the file cannot be written.

        >>> book.write_csv("Ledger", "ledger.csv")
        16
        """
        return self._open().rows(sheet, range).write_csv(os.fsdecode(os.fspath(file)))

    def close(self) -> None:
        """Lets the file go (rows still being iterated keep it open until they
        end); reading the workbook after it raises ValueError.

        >>> book.close()
        """
        self._book = None

    def __enter__(self) -> "Workbook":
        return self

    def __exit__(self, *exc) -> None:
        self.close()

    def __repr__(self) -> str:
        return f"Workbook({self.path!r})" if self._book else "Workbook(closed)"

    def _open(self):
        if self._book is None:
            raise ValueError("the workbook is closed")
        return self._book


def _streamed(rows):
    while True:
        batch = rows.next(_BATCH)
        if not batch:
            return
        yield from batch


def sheet_names(path: PathLike) -> List[str]:
    """The names of a workbook's worksheets, in workbook order.

    >>> qtxfmt.sheet_names("ledger.xlsx")
    ['Ledger', 'Notes']
    """
    return Workbook(path).sheet_names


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
    rules: str = "display",
    general: str = "full",
) -> List[List[str]]:
    """Every row of a sheet as the texts its cells show, as `qtxfmt sheet` writes them.

    sheet is None (the first), a name or a 0-based index; range an A1
    range ("B2:F40") or None for the whole sheet. Rows run from the first
    (or the range's first) to the last used one, empty rows included, each
    as wide as its cells and at least as wide as the rows before it (an
    extent the sheet declares widens nothing); empty cells are "" (one
    shared str). A cell of no finite number shows #NUM! and, when notices
    is a list, adds a ValueNotice to it (once a sheet).
    Numbers go through the workbook's own number formats, booleans show
    TRUE and FALSE, errors as stored. date_system None takes the
    workbook's own; locale, iso, tz and rules are those of Format, and
    general says how General numbers are written (Workbook). A format code
    the formatter does not support shows its cells as General and, when
    notices is a list, adds a FormatNotice to it.

    Raises WorkbookError naming the part for a damaged or hostile
    workbook, ValueError for a missing sheet or a bad option.

    >>> qtxfmt.read_sheet("ledger.xlsx", range="A1:B2")
    [['Date', 'Amount'], ['1 Mar 2024', '(1,234.50)']]
    """
    book = Workbook(path, locale=locale, date_system=date_system, iso=iso, tz=tz, notices=notices,
                    rules=rules, general=general)
    return book.read_sheet(sheet, range=range)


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
    rules: str = "display",
    general: str = "full",
) -> Iterator[List[str]]:
    """The rows of a sheet one at a time, as read_sheet gives them, for
    sheets too big to hold: the sheet is streamed from the file.

    The workbook is opened (and a bad one raises) at once; a fault in the
    sheet itself is raised (WorkbookError) after the rows before it.

    >>> for row in qtxfmt.iter_rows("ledger.xlsx"):
    ...     print(row)
    ['Date', 'Amount']
    ['1 Mar 2024', '(1,234.50)']
    """
    book = Workbook(path, locale=locale, date_system=date_system, iso=iso, tz=tz, notices=notices,
                    rules=rules, general=general)
    return book.iter_rows(sheet, range=range)
