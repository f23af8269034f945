"""Shared fixtures: the qtxfmt command, for comparing with what it prints."""

import os
import pathlib
import subprocess

import pytest

REPOSITORY = pathlib.Path(__file__).resolve().parents[2]


@pytest.fixture(scope="session")
def command():
    """Runs the qtxfmt command and gives its standard output's lines (its
    bytes with raw=True).

    The command is $QTXFMT_CLI, else the one in the repository's build/.
    """
    given = os.environ.get("QTXFMT_CLI")
    path = pathlib.Path(given) if given else REPOSITORY / "build" / "tools" / "cli" / "qtxfmt"
    if not path.is_file():
        if given:
            pytest.fail(f"QTXFMT_CLI={given} is not a file")
        pytest.skip("the qtxfmt command is not built (build/cli/qtxfmt); set QTXFMT_CLI")

    def run(*args, check=True, raw=False):
        result = subprocess.run([str(path), *args], capture_output=True, timeout=120)
        if check and result.returncode != 0:
            raise AssertionError(f"qtxfmt {' '.join(args)}: {result.stderr.decode(errors='replace')}")
        if raw:
            return result.stdout
        # Lines end at "\n" alone: a cell's "\r" stays in its line.
        lines = result.stdout.decode("utf-8").split("\n")
        return lines[:-1] if lines and lines[-1] == "" else lines

    return run
