"""A folder of workbooks converted to displayed CSV with Dask: one task per
workbook, each writing NAME-SHEET.csv for every sheet, on a distributed
client or (client=None) in this process.

>>> from distributed import Client, LocalCluster
>>> with LocalCluster(n_workers=4, threads_per_worker=1) as cluster, Client(cluster) as client:
...     summary = qtxfmt.distributed.convert_folder("books/", "csv/", client)
>>> print(summary)
36 workbooks: 34 converted (70 sheets, 12,345 cells, 70 files), 2 failed in 3.2 s
  books/broken.xlsx: WorkbookError: xl/worksheets/sheet1.xml: malformed XML at line 1: unclosed token
  ...

On a real cluster, the client is Client("tcp://SCHEDULER:8786") (or that
address as a str), and every worker must see the folders under the same
paths. From the shell: python3 -m qtxfmt.distributed FOLDER OUTDIR
[--scheduler ADDRESS | --workers N].
"""

import argparse
import dataclasses
import os
import pathlib
import sys
import tempfile
import time
from typing import List, Optional, Sequence, Union

from . import workbooks
from ._errors import WorkbookError

PATTERNS = ("*.xlsx", "*.xlsm", "*.xls", "*.ods", "*.fods")


@dataclasses.dataclass
class WorkbookReport:
    """What converting one workbook gave: the files written, or the error.

    >>> convert_workbook("books/broken.xlsx", "csv/").error
    'WorkbookError: xl/worksheets/sheet1.xml: malformed XML at line 1: unclosed token'
    """

    path: str
    files: List[str] = dataclasses.field(default_factory=list)
    sheets: int = 0
    cells: int = 0  # cells that show some text
    error: Optional[str] = None  # "WorkbookError: PART: MESSAGE"; None when converted


@dataclasses.dataclass
class Summary:
    """The run over a folder: one report per workbook, in path order, with
    the sums over them; str() of it is the text the command line prints.

    >>> summary = convert_folder("books/", "csv/")
    >>> summary.cells, [r.path for r in summary.failed]
    (12345, ['books/broken.xlsx'])
    """

    reports: List[WorkbookReport]
    seconds: float

    @property
    def converted(self) -> List[WorkbookReport]:
        return [r for r in self.reports if r.error is None]

    @property
    def failed(self) -> List[WorkbookReport]:
        return [r for r in self.reports if r.error is not None]

    @property
    def files(self) -> int:
        return sum(len(r.files) for r in self.reports)

    @property
    def sheets(self) -> int:
        return sum(r.sheets for r in self.converted)

    @property
    def cells(self) -> int:
        return sum(r.cells for r in self.converted)

    def __str__(self) -> str:
        lines = [
            f"{len(self.reports)} workbooks: {len(self.converted)} converted ({self.sheets:,} sheets, "
            f"{self.cells:,} cells, {self.files:,} files), {len(self.failed)} failed "
            f"in {self.seconds:.1f} s"
        ]
        lines += [f"  {r.path}: {r.error}" for r in self.failed]
        return "\n".join(lines)


def file_name_of(sheet: str) -> str:
    """A file name for a sheet name that cannot leave the folder: path
    separators, control characters and a leading dot become '_' (as
    `qtxfmt sheet --all` names its files).

    >>> file_name_of("../up")
    '_.._up'
    """
    name = "".join("_" if c in "/\\" or ord(c) < 0x20 or ord(c) == 0x7F else c for c in sheet)
    if not name or name.startswith("."):
        name = "_" + name
    return name[:200]


def _sheet_files(names: Sequence[str]) -> List[str]:
    # A name no earlier sheet has (ignoring case, as some file systems do): the
    # sheet's own, else with _N for the first free N from its position on, as
    # `qtxfmt sheet --all` names them (a_3, a, a give a_3, a, a_4).
    used, files = set(), []
    for index, sheet in enumerate(names):
        base = name = file_name_of(sheet)
        n = index + 1
        while name.casefold() in used:
            name, n = f"{base}_{n}", n + 1
        used.add(name.casefold())
        files.append(name)
    return files


def target_files(name: str, sheets: Sequence[str], out_dir) -> List[str]:
    """The files a workbook of these sheets is written to: OUT_DIR/NAME-SHEET.csv.

    >>> target_files("ledger", ["Ledger", "Notes"], "csv")
    ['csv/ledger-Ledger.csv', 'csv/ledger-Notes.csv']
    """
    return [os.path.join(os.fspath(out_dir), f"{name}-{sheet_file}.csv")
            for sheet_file in _sheet_files(sheets)]


def _new_file_for(target: str) -> str:
    # A new file beside the target (never an existing file or a link), with
    # the permissions a plain create gives.
    folder, base = os.path.split(target)
    handle, partial = tempfile.mkstemp(prefix="." + base[:100] + ".", suffix=".part",
                                       dir=folder or ".")
    try:
        mask = os.umask(0)
        os.umask(mask)
        os.fchmod(handle, 0o666 & ~mask)
    finally:
        os.close(handle)
    return partial


def _remove(paths) -> None:
    for path in paths:
        try:
            os.unlink(path)
        except OSError:
            pass


def convert_workbook(path, out_dir, name: Optional[str] = None, *, locale="en-US",
                     date_system=None, iso=False, tz=None, rules="display",
                     general="full") -> WorkbookReport:
    """Writes OUT_DIR/NAME-SHEET.csv for every sheet of one workbook (NAME
    is the file's stem unless given), the CSV of `qtxfmt sheet`, and reports
    what it wrote. Each sheet goes to a new file first, renamed into place
    once every sheet is written (never through a link that stands there). A
    workbook that cannot be read, or a file that cannot be written, is
    reported with its error and leaves no files behind; nothing is raised.

    >>> convert_workbook("books/ledger.xlsx", "csv/").files
    ['csv/ledger-Ledger.csv']
    """
    path = os.fspath(path)
    report = WorkbookReport(path=path)
    name = name or pathlib.Path(path).stem
    partials, placed = [], []
    try:
        book = workbooks.Workbook(path, locale=locale, date_system=date_system, iso=iso, tz=tz,
                                  rules=rules, general=general)
        sheets = book.sheet_names
        targets = target_files(name, sheets, out_dir)
        for index, target in enumerate(targets):
            partials.append(_new_file_for(target))
            report.cells += book.write_csv(index, partials[-1])
        for partial, target in zip(partials, targets):
            os.replace(partial, target)
            placed.append(target)
        report.files = targets
        report.sheets = len(sheets)
    except Exception as error:  # reported, and the other workbooks go on
        _remove(partials[len(placed):] + placed)
        report.files, report.sheets, report.cells = [], 0, 0
        report.error = _describe(error)
    return report


def sheet_names_of(path, **options) -> List[str]:
    """The sheet names of a workbook, for planning a job's files (raises
    WorkbookError as Workbook does)."""
    return workbooks.Workbook(os.fspath(path), **options).sheet_names


def _clashes(paths, names, sheet_lists, out_dir) -> dict:
    # Target files two workbooks would both write (ignoring case): each such
    # workbook's error, naming the other.
    owners, errors = {}, {}
    for path, name, sheets in zip(paths, names, sheet_lists):
        if isinstance(sheets, BaseException):
            continue
        for sheet, target in zip(sheets, target_files(name, sheets, out_dir)):
            key = target.casefold()
            if key in owners and owners[key][0] != path:
                other, other_sheet = owners[key]
                errors.setdefault(path, f"TargetClash: {target} is also the file of {other}, "
                                        f"sheet {other_sheet!r}")
                errors.setdefault(other, f"TargetClash: {target} is also the file of {path}, "
                                         f"sheet {sheet!r}")
            owners.setdefault(key, (path, sheet))
    return errors


def _describe(error: BaseException) -> str:
    if isinstance(error, WorkbookError):  # the report names the file already
        detail = f"{error.part}: {error.message}" if error.part else error.message
    else:
        detail = str(error)
    return f"{type(error).__name__}: {detail}"


def workbooks_in(folder, patterns: Sequence[str] = PATTERNS) -> List[pathlib.Path]:
    """The workbooks directly in a folder, in name order.

    >>> workbooks_in("books/")
    [PosixPath('books/a.xlsx'), PosixPath('books/b.xlsm')]
    """
    found = {p for pattern in patterns for p in pathlib.Path(folder).glob(pattern) if p.is_file()}
    return sorted(found)


def _names_of(paths: Sequence[pathlib.Path]) -> List[str]:
    # Stems name the files; workbooks that share one (a.xlsx, a.ods) use their whole names.
    stems = [p.stem for p in paths]
    return [p.stem if stems.count(p.stem) == 1 else p.name for p in paths]


def convert_folder(folder, out_dir, client=None, *, patterns: Sequence[str] = PATTERNS,
                   locale="en-US", date_system=None, iso=False, tz=None, rules="display",
                   general="full", progress: Optional[bool] = None) -> Summary:
    """Converts every workbook in folder to OUT_DIR/NAME-SHEET.csv files, one
    Dask task per workbook, and sums up what was written and what failed.

    client is a distributed.Client, a scheduler address ("tcp://host:8786"),
    or None to run the tasks one after another in this process. progress
    shows Dask's progress bar: None shows it when standard output is a
    terminal. A workbook that fails (or whose task is lost with its worker)
    is reported in the summary and leaves no files; the others are converted
    all the same. Every workbook's files are known before any is written:
    two workbooks that would write the same file (a-b.xlsx with sheet c,
    a.xlsx with sheet b-c) are both reported (TargetClash) and not
    converted. Raises FileNotFoundError when folder is not there.

    >>> print(convert_folder("books/", "csv/"))
    3 workbooks: 3 converted (4 sheets, 120 cells, 4 files), 0 failed in 0.1 s
    """
    started = time.perf_counter()
    if not os.path.isdir(folder):
        raise FileNotFoundError(f"no folder {os.fspath(folder)!r}")
    paths = [str(p) for p in workbooks_in(folder, patterns)]
    names = _names_of([pathlib.Path(p) for p in paths])
    os.makedirs(out_dir, exist_ok=True)
    out_dir = os.fspath(out_dir)
    options = dict(locale=locale, date_system=date_system, iso=iso, tz=tz, rules=rules,
                   general=general)
    show = sys.stdout.isatty() if progress is None else progress
    own = None
    if isinstance(client, str):
        import distributed

        client = own = distributed.Client(client)
    try:
        # Every workbook's files first, so that no two write the same file
        # (a-b.xlsx sheet c and a.xlsx sheet b-c): checked before anything
        # is written, and such workbooks are reported, not converted.
        sheet_lists = _run(client, sheet_names_of, [(p,) for p in paths], options, False)
        clashes = _clashes(paths, names, sheet_lists, out_dir)
        reports, todo = [], []
        for path, name, sheets in zip(paths, names, sheet_lists):
            if isinstance(sheets, BaseException):
                reports.append(WorkbookReport(path=path, error=_describe(sheets)))
            elif path in clashes:
                reports.append(WorkbookReport(path=path, error=clashes[path]))
            else:
                todo.append((path, out_dir, name))
        done = _run(client, convert_workbook, todo, options, show)
        for (path, _, _), report in zip(todo, done):
            if isinstance(report, BaseException):  # the task itself was lost (a worker died)
                report = WorkbookReport(path=path, error=_describe(report))
            reports.append(report)
    finally:
        if own is not None:
            own.close()
    return Summary(reports=sorted(reports, key=lambda r: r.path),
                   seconds=time.perf_counter() - started)


def _outcome(function, *args, **options):
    # What a task gave: its result, or the exception it raised (kept, not raised).
    try:
        return function(*args, **options)
    except Exception as error:
        return error


def _run(client, function, calls, options, show):
    # function(*call, **options) for every call, here (client None) or on the
    # client's workers: the results in order, an exception where one failed.
    if not calls:
        return []
    if client is None:
        import dask
        from dask.diagnostics import ProgressBar

        tasks = [dask.delayed(_outcome, pure=False)(function, *call, **options) for call in calls]
        if show:
            with ProgressBar():
                return list(dask.compute(*tasks, scheduler="sync"))
        return list(dask.compute(*tasks, scheduler="sync"))
    import distributed

    futures = client.map(_outcome, [function] * len(calls), *zip(*calls), pure=False, **options)
    if show:
        distributed.progress(futures, notebook=False)
    results = []
    for future in futures:
        try:
            results.append(future.result())
        except Exception as error:  # the task itself was lost (a worker died)
            results.append(error)
    return results


def main(argv: Optional[Sequence[str]] = None) -> int:
    """The command line: prints the summary; exit status 1 when a workbook
    failed (from the shell, 2 when the folder is not there).

    >>> main(["books/", "csv/", "--workers", "4"])
    """
    parser = argparse.ArgumentParser(prog="python3 -m qtxfmt.distributed",
                                     description="Converts a folder of workbooks to displayed CSV with Dask.")
    parser.add_argument("folder")
    parser.add_argument("out_dir")
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--scheduler", help="a running scheduler's address, tcp://HOST:8786")
    where.add_argument("--workers", type=int, default=0,
                       help="worker processes of a LocalCluster on this machine (default: none, one process)")
    parser.add_argument("--locale", default="en-US")
    parser.add_argument("--date-system", default=None)
    parser.add_argument("--iso", action="store_true")
    parser.add_argument("--tz", default=None)
    parser.add_argument("--rules", default="display", choices=("display", "library"))
    parser.add_argument("--general", default="full", choices=("full", "short"))
    parser.add_argument("--no-progress", action="store_true")
    args = parser.parse_args(argv)
    options = dict(locale=args.locale, date_system=args.date_system, iso=args.iso, tz=args.tz,
                   rules=args.rules, general=args.general,
                   progress=False if args.no_progress else None)
    if args.workers:
        import distributed

        with distributed.LocalCluster(n_workers=args.workers, threads_per_worker=1,
                                      host="127.0.0.1", dashboard_address=None) as cluster, \
                distributed.Client(cluster) as client:
            summary = convert_folder(args.folder, args.out_dir, client, **options)
    else:
        summary = convert_folder(args.folder, args.out_dir, args.scheduler, **options)
    print(summary)
    return 1 if summary.failed else 0


def _main_of_the_shell(argv: Optional[Sequence[str]] = None) -> int:
    # A folder that is not there (or an out folder that cannot be made) is
    # one line and exit status 2, not an empty summary.
    try:
        return main(argv)
    except OSError as error:
        print(f"python3 -m qtxfmt.distributed: {error}", file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(_main_of_the_shell())
