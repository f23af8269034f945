"""Type hints of the extension module (re-exported by qtxfmt)."""

import datetime
import decimal
from typing import Any, Iterable, Iterator, List, Optional, Union

Value = Union[int, float, bool, decimal.Decimal, datetime.date, datetime.datetime, datetime.time, str]
Zone = Union[None, str, datetime.timedelta, datetime.tzinfo]

class Format:
    def __init__(
        self,
        code: str,
        *,
        locale: str = "en-US",
        date_system: Union[str, int] = "1900",
        iso: bool = False,
        tz: Zone = None,
    ) -> None: ...
    def format(self, value: Value) -> str: ...
    def format_many(self, values: Union[Iterable[Value], Any], *, threads: Optional[int] = None) -> List[str]: ...
    def colour(self, value: Value) -> Optional[str]: ...
    def items(self) -> str: ...
    @property
    def code(self) -> str: ...
    @property
    def locale(self) -> str: ...
    @property
    def date_system(self) -> str: ...
    @property
    def iso(self) -> bool: ...
    @property
    def tz(self) -> Optional[str]: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

has_workbooks: bool

class _SheetRows:
    def __init__(
        self,
        path: str,
        sheet: Union[None, str, int],
        range: Optional[str],
        locale: str,
        date_system: Union[None, str, int],
        iso: bool,
        tz: Zone,
        notices: Optional[list],
    ) -> None: ...
    def next(self, most: int) -> List[List[str]]: ...
    def rest(self) -> List[List[str]]: ...

def _sheet_names(path: str) -> List[str]: ...
