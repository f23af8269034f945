"""Builds the extension module with the project's CMake build.

setuptools drives the packaging (pyproject.toml); this file only tells it
how to build qtxfmt._qtxfmt: configure the repository one folder up with
QTXFMT_BUILD_PYTHON, build the module and install the python component
(the module and the shared libraries it loads from beside itself) into the
package.

Settings from the environment: QTXFMT_CMAKE_ARGS (extra configure
arguments, split on spaces), QTXFMT_BUILD_JOBS (parallel build jobs,
default the number of cores, at most 8), QTXFMT_BUILD_DIR (the CMake build
folder, default one under setuptools' build folder).
"""

import os
import pathlib
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = pathlib.Path(__file__).resolve().parent
SOURCE = HERE.parent


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        if not (SOURCE / "CMakeLists.txt").is_file():
            raise RuntimeError(f"the qtxfmt sources are not at {SOURCE}")
        given = os.environ.get("QTXFMT_BUILD_DIR")
        build = pathlib.Path(given).resolve() if given else pathlib.Path(self.build_temp).resolve() / "cmake"
        staging = build / "staging"
        package = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve().parent
        jobs = os.environ.get("QTXFMT_BUILD_JOBS") or str(min(os.cpu_count() or 1, 8))
        configure = [
            "cmake", "-S", str(SOURCE), "-B", str(build),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DQTXFMT_BUILD_PYTHON=ON",
            "-DQTXFMT_BUILD_TESTS=OFF",
            f"-DPython3_EXECUTABLE={sys.executable}",
            "-DQTXFMT_PYTHON_DESTINATION=qtxfmt",
            "-DQTXFMT_SANITIZE=",  # a cached setting of an earlier build does not stay
        ] + os.environ.get("QTXFMT_CMAKE_ARGS", "").split()
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "_qtxfmt", "-j", jobs], check=True)
        subprocess.run(["cmake", "--install", str(build), "--component", "python",
                        "--prefix", str(staging)], check=True)
        package.mkdir(parents=True, exist_ok=True)
        installed = list((staging / "qtxfmt").iterdir())
        # Each library once, under the name the loader asks for (its soname
        # link); wheels hold no links.
        linked = {entry.resolve() for entry in installed if entry.is_symlink()}
        for built in installed:
            if not built.is_symlink() and built.resolve() in linked:
                continue
            target = package / built.name
            if target.exists() or target.is_symlink():
                target.unlink()
            target.write_bytes(built.read_bytes())
            target.chmod(0o755)


setup(ext_modules=[CMakeExtension("qtxfmt._qtxfmt")], cmdclass={"build_ext": CMakeBuild})
