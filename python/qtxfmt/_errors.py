"""The exceptions qtxfmt raises, and the notices it collects."""

from typing import NamedTuple


class FormatError(ValueError):
    """A format code the notation compiler refused.

    ``message`` is the compiler's message and ``position`` the character
    (counted from 1) where it found the problem.

    >>> try:
    ...     qtxfmt.Format('0.00"kg')
    ... except qtxfmt.FormatError as error:
    ...     print(error.position, error.message)
    5 unclosed quote
    """

    def __init__(self, message: str, position: int) -> None:
        super().__init__(f"{message} at {position}")
        self.message = message
        self.position = position

    def __reduce__(self):
        return (type(self), (self.message, self.position))


class WorkbookError(ValueError):
    """A workbook that could not be read, naming the part that failed.

    ``path`` is the workbook, ``part`` the member of it (such as
    ``xl/worksheets/sheet1.xml``) or ``None`` when the file as a whole is
    bad, and ``message`` what went wrong.

    >>> try:
    ...     qtxfmt.read_sheet("notes.txt")
    ... except qtxfmt.WorkbookError as error:
    ...     print(error.part)
    None
    """

    def __init__(self, message: str, path: str = None, part: str = None) -> None:
        where = ": ".join(str(piece) for piece in (path, part) if piece)
        super().__init__(f"{where}: {message}" if where else message)
        self.message = message
        self.path = path
        self.part = part

    def __reduce__(self):
        return (type(self), (self.message, self.path, self.part))


class FormatNotice(NamedTuple):
    """A format code of a workbook that the formatter does not support: its
    cells are shown as General. One per code, with the first cell using it.

    >>> notices = []
    >>> rows = qtxfmt.read_sheet("book.xlsx", notices=notices)
    >>> notices[0]
    FormatNotice(sheet='Sheet1', cell='B2', code='mm:ss.0', reason='fractional seconds')
    """

    sheet: str
    cell: str
    code: str
    reason: str


class ValueNotice(NamedTuple):
    """A cell of a workbook whose value is no finite number (NaN, INF,
    1e400): it shows #NUM!. One per sheet, with the first such cell.

    >>> notices = []
    >>> rows = qtxfmt.read_sheet("book.xlsx", notices=notices)
    >>> notices[0]
    ValueNotice(sheet='Sheet1', cell='B1', value='NaN')
    """

    sheet: str
    cell: str
    value: str
