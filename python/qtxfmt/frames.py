"""Workbooks read into pandas DataFrames of the text their cells show."""

from typing import Dict, List, Optional, Sequence, Union

from .workbooks import PathLike, Workbook

SheetName = Union[None, str, int, Sequence[Union[str, int]]]


def read_excel(path: PathLike, sheet_name: SheetName = 0, header: Optional[int] = 0, **options):
    """A sheet as a pandas.DataFrame of the text its cells show, as
    `qtxfmt sheet` writes it (every cell a str; empty cells "").

    sheet_name is a 0-based index or a name (default the first sheet), a
    list of them, or None for every sheet; a list or None gives a dict of
    DataFrames by the names given (by sheet name for None). header is the
    0-based row that names the columns (the rows above it are left out;
    empty names become "Unnamed: N", repeated ones "name.1"), or None for
    positional columns 0, 1, ... and every row as data. The options are
    read_sheet's: range, locale, date_system, iso, tz, notices. pandas is
    imported only when this is called.

    >>> frame = qtxfmt.read_excel("ledger.xls", sheet_name="Ledger")
    >>> frame["Amount"].tolist()
    ['(950.00)', '3,200.50']
    """
    import pandas

    cells = options.pop("range", None)
    with Workbook(path, **options) as book:
        if sheet_name is None:
            return {name: _frame(pandas, book.read_sheet(name, range=cells), header)
                    for name in book.sheet_names}
        if isinstance(sheet_name, (list, tuple)):
            return {name: _frame(pandas, book.read_sheet(name, range=cells), header)
                    for name in sheet_name}
        return _frame(pandas, book.read_sheet(sheet_name, range=cells), header)


def _frame(pandas, rows: List[List[str]], header: Optional[int]):
    if header is not None and (not isinstance(header, int) or isinstance(header, bool) or header < 0):
        raise ValueError("header must be None or a row index of 0 or more")
    width = max((len(row) for row in rows), default=0)
    rows = [row + [""] * (width - len(row)) for row in rows]
    if header is None:
        return pandas.DataFrame(rows, columns=pandas.RangeIndex(width), dtype=object)
    names = rows[header] if header < len(rows) else [""] * width
    return pandas.DataFrame(rows[header + 1:], columns=_column_names(names), dtype=object)


def _column_names(names: List[str]) -> List[str]:
    # As pandas names them: empty ones by place, repeated ones numbered.
    seen: Dict[str, int] = {}
    out = []
    for index, name in enumerate(names):
        name = name or f"Unnamed: {index}"
        base = name
        while name in seen:
            seen[base] += 1
            name = f"{base}.{seen[base]}"
        seen[name] = 0
        out.append(name)
    return out
