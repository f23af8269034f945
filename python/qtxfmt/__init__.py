"""The text a spreadsheet shows for a value, from its format code.

>>> import qtxfmt
>>> qtxfmt.format(1234.5, "#,##0.00")
'1,234.50'
"""

import datetime as _datetime
import decimal as _decimal
import functools as _functools
from typing import Union as _Union

from ._errors import FormatError, FormatNotice, ValueNotice, WorkbookError
from ._qtxfmt import Format
from .frames import read_excel
from .workbooks import Workbook, iter_rows, read_sheet, sheet_names

_Value = _Union[
    int, float, bool, _decimal.Decimal, _datetime.date, _datetime.datetime, _datetime.time, str
]
_Zone = _Union[None, str, _datetime.timedelta, _datetime.tzinfo]

__all__ = [
    "Format",
    "FormatError",
    "FormatNotice",
    "ValueNotice",
    "Workbook",
    "WorkbookError",
    "format",
    "iter_rows",
    "read_excel",
    "read_sheet",
    "sheet_names",
]
__version__ = "0.1.0"


@_functools.lru_cache(maxsize=256)
def _compiled(code, locale, date_system, iso, tz, rules):
    return Format(code, locale=locale, date_system=date_system, iso=iso, tz=tz, rules=rules)


def format(
    value: _Value,
    code: str,
    *,
    locale: str = "en-US",
    date_system: _Union[str, int] = "1900",
    iso: bool = False,
    tz: _Zone = None,
    rules: str = "display",
) -> str:
    """The text the format code shows for value, as `qtxfmt number` gives it.

    value is an int, float, bool, decimal.Decimal, datetime.date,
    datetime.datetime, datetime.time or str; the options are those of
    Format, which this compiles (and keeps for the next call with the same
    code and options).

    >>> qtxfmt.format(datetime.datetime(2024, 3, 1, 13, 30), "dddd d mmmm yyyy h:mm AM/PM")
    'Friday 1 March 2024 1:30 PM'
    """
    return _compiled(code, locale, date_system, iso, tz, rules).format(value)
