"""qtxfmt.distributed: a folder of generated workbooks, some bad, converted
in one process and on a LocalCluster of two worker processes: the same
files, the bad ones reported, nothing else lost."""

import datetime as dt
import os
import shutil
import subprocess
import sys

import pytest

import qtxfmt
from conftest import REPOSITORY

openpyxl = pytest.importorskip("openpyxl")
distributed = pytest.importorskip("distributed")
from qtxfmt import distributed as qd  # noqa: E402

pytestmark = pytest.mark.skipif(not qtxfmt._qtxfmt.has_workbooks, reason="built without the reader")

GOOD = 32
CODES = ["#,##0.00;[Red](#,##0.00)", "0.0%", "d mmm yyyy", "h:mm AM/PM", "# ?/?", "General", '"<"@">"']


def make_workbook(path, seed):
    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = f"Data {seed}"
    sheet.append(["n", "value", "when", "text"])
    for k in range(1, 4 + seed % 5):
        sheet.append([k, (seed - 16) * k * 123.456, dt.datetime(2024, 1, 1 + k, k, 30), f"r{k},\"q\""])
        for column, code in enumerate(CODES[seed % 3:][:4], start=1):
            sheet.cell(k + 1, column).number_format = code
    if seed % 4 == 0:
        extra = book.create_sheet("Notes")
        extra.append([True, None, "multi\nline"])
    book.save(path)


@pytest.fixture(scope="module")
def folder(tmp_path_factory):
    books = tmp_path_factory.mktemp("books")
    for seed in range(GOOD):
        make_workbook(books / f"book{seed:02d}.xlsx", seed)
    (books / "not-a-workbook.xlsx").write_text("just text\n")
    whole = (books / "book00.xlsx").read_bytes()
    (books / "cut-short.xlsx").write_bytes(whole[: len(whole) // 2])
    shutil.copy(REPOSITORY / "tests/sheet/workbooks/truncated-xml.xlsx", books / "truncated.xlsx")
    shutil.copy(REPOSITORY / "tests/sheet/workbooks/sheet-names.xlsx", books / "names.xlsx")
    (books / "ignored.txt").write_text("not a workbook name")
    return books


def contents(out_dir):
    return {name: (out_dir / name).read_bytes() for name in sorted(os.listdir(out_dir))}


@pytest.fixture(scope="module")
def one_process(folder, tmp_path_factory):
    out_dir = tmp_path_factory.mktemp("csv-here")
    return qd.convert_folder(folder, out_dir, None, progress=False), out_dir


def test_one_process_converts_the_good_and_reports_the_bad(folder, one_process, command):
    summary, out_dir = one_process
    assert len(summary.reports) == GOOD + 4
    assert len(summary.converted) == GOOD + 1
    failed = {os.path.basename(r.path): r.error for r in summary.failed}
    assert sorted(failed) == ["cut-short.xlsx", "not-a-workbook.xlsx", "truncated.xlsx"]
    assert "xl/worksheets/sheet1.xml" in failed["truncated.xlsx"]
    assert all(error.startswith("WorkbookError: ") for error in failed.values())
    files = contents(out_dir)
    # the sheet names "../up", ".." and "a\b" stay in the folder
    assert {"names-_.._up.csv", "names-_...csv", "names-a_b.csv"} <= set(files)
    assert not [name for name in files if name.endswith(".part") or name.startswith("truncated")]
    assert len(files) == summary.files == GOOD + GOOD // 4 + 3
    assert summary.cells == sum(r.cells for r in summary.converted) > GOOD * 8
    for report in summary.converted:
        for index, path in enumerate(report.files):
            with open(path, "rb") as written:
                assert written.read() == command("sheet", "--sheet", str(index + 1), report.path,
                                                 raw=True), path
    text = str(summary)
    assert text.startswith(f"{GOOD + 4} workbooks: {GOOD + 1} converted") and "truncated.xlsx" in text


def test_a_local_cluster_gives_the_same_files(folder, one_process, tmp_path):
    summary_here, out_here = one_process
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  host="127.0.0.1", dashboard_address=None) as cluster, \
            distributed.Client(cluster) as client:
        assert len(client.scheduler_info()["workers"]) == 2
        summary = qd.convert_folder(folder, tmp_path, client, progress=False)
    assert contents(tmp_path) == contents(out_here)
    here = [(os.path.basename(r.path), r.sheets, r.cells, r.error) for r in summary_here.reports]
    there = [(os.path.basename(r.path), r.sheets, r.cells, r.error) for r in summary.reports]
    assert there == here


def test_files_two_workbooks_would_share_are_checked_before_any_is_written(tmp_path):
    books, out_dir = tmp_path / "books", tmp_path / "csv"
    books.mkdir()
    for stem, sheet in [("a-b", "c"), ("a", "b-c"), ("A-B-C", "x"), ("plain", "Sheet")]:
        made = openpyxl.Workbook()
        made.active.title = sheet
        made.active.append([stem])
        made.save(books / f"{stem}.xlsx")
    summary = qd.convert_folder(books, out_dir, None, progress=False)
    failed = {os.path.basename(r.path): r.error for r in summary.failed}
    assert sorted(failed) == ["a-b.xlsx", "a.xlsx"]
    assert failed["a.xlsx"].startswith("TargetClash: ") and "a-b.xlsx" in failed["a.xlsx"]
    assert sorted(os.listdir(out_dir)) == ["A-B-C-x.csv", "plain-Sheet.csv"]


def test_a_failed_workbook_leaves_nothing_and_no_link_is_followed(tmp_path):
    books, out_dir, outside = tmp_path / "books", tmp_path / "csv", tmp_path / "outside"
    for folder in (books, out_dir, outside):
        folder.mkdir()
    # Its first sheet reads, its second points at the workbook part.
    shutil.copy(REPOSITORY / "tests/sheet/workbooks/not-a-worksheet.xlsx", books / "half.xlsx")
    # Sheets a_3, a, a: three files of their own, none over another.
    shutil.copy(REPOSITORY / "tests/sheet/workbooks/name-collisions.xlsx", books / "n.xlsx")
    (outside / "victim").write_text("keep me\n")
    os.symlink(outside / "victim", out_dir / "n-a.csv")
    summary = qd.convert_folder(books, out_dir, None, progress=False)
    failed = {os.path.basename(r.path): r.error for r in summary.failed}
    assert list(failed) == ["half.xlsx"] and "xl/workbook.xml: not a worksheet" in failed["half.xlsx"]
    assert sorted(os.listdir(out_dir)) == ["n-a.csv", "n-a_3.csv", "n-a_4.csv"]
    assert not os.path.islink(out_dir / "n-a.csv")
    assert (outside / "victim").read_text() == "keep me\n"
    assert all((out_dir / name).read_text() == "one,1.5\n" for name in os.listdir(out_dir))


def test_a_folder_that_is_not_there_fails(tmp_path):
    with pytest.raises(FileNotFoundError):
        qd.convert_folder(tmp_path / "nowhere", tmp_path / "csv", None, progress=False)
    run = subprocess.run([sys.executable, "-m", "qtxfmt.distributed", str(tmp_path / "nowhere"),
                          str(tmp_path / "csv"), "--no-progress"], capture_output=True, text=True,
                         timeout=120)
    assert run.returncode == 2
    assert run.stdout == "" and run.stderr.count("\n") == 1 and "nowhere" in run.stderr


def test_every_kind_of_workbook_is_converted(tmp_path, command):
    # The same workbook as .xlsx, .xls, .ods and .fods, and a damaged .xls:
    # each good one gives the command's CSV of each sheet.
    books = tmp_path / "kinds"
    books.mkdir()
    kinds = REPOSITORY / "tests/sheet/workbooks"
    shutil.copy(kinds / "types.xlsx", books / "types.xlsx")
    for name in ["types.xls", "types.ods", "types.fods"]:
        shutil.copy(kinds / "kinds" / name, books / name)
    whole = (kinds / "kinds" / "types.xls").read_bytes()
    (books / "broken.xls").write_bytes(whole[:600])
    summary = qd.convert_folder(books, tmp_path / "csv", None, progress=False)
    failed = [os.path.basename(r.path) for r in summary.failed]
    assert failed == ["broken.xls"]
    assert len(summary.converted) == 4
    for report in summary.converted:
        assert len(report.files) == 3
        for index, path in enumerate(report.files):
            expected = command("sheet", "--sheet", str(index + 1), report.path, raw=True)
            assert open(path, "rb").read() == expected, path
