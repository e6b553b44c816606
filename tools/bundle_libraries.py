#!/usr/bin/python3
"""Makes an unpacked tree of the game run where it is unpacked, on a system that has only the
base libraries of packaging/archive/base-libraries.txt.

    bundle_libraries.py ROOT --base FILE PROGRAM...

Walks the libraries the PROGRAMs (paths under ROOT) ask for, and the libraries those ask for,
stopping at each base library (what it needs is the system's business); copies every library
met on the way, as this machine's loader finds it, into ROOT/lib under its soname; gives the
programs the run path $ORIGIN/../lib and the libraries $ORIGIN, so each finds the others wherever
ROOT is; and copies each carried library's Debian copyright file, with the common licences they
name, into ROOT/share/doc/storyplayer/libraries/, listed in its libraries.txt. Needs readelf,
ldd, patchelf and dpkg, and the libraries installed from Debian's packages.
"""

import argparse
import fnmatch
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

RUN_PATH_OF_PROGRAMS = "$ORIGIN/../lib"
RUN_PATH_OF_LIBRARIES = "$ORIGIN"


def fail(message):
    print(f"bundle_libraries.py: {message}", file=sys.stderr)
    sys.exit(1)


def run(arguments):
    # The machine's own loader paths only: a LD_LIBRARY_PATH of the caller's would pick what is copied.
    environment = {name: value for name, value in os.environ.items() if name != "LD_LIBRARY_PATH"}
    environment["LC_ALL"] = "C"
    result = subprocess.run(arguments, capture_output=True, text=True, env=environment)
    if result.returncode != 0:
        fail(f"{' '.join(arguments)}: {result.stderr.strip() or 'exit status ' + str(result.returncode)}")
    return result.stdout


def read_base_patterns(file):
    patterns = []
    for line in Path(file).read_text(encoding="utf-8").splitlines():
        line = line.strip()
        if line and not line.startswith("#"):
            patterns.append(line)
    if not patterns:
        fail(f"{file} names no library")
    return patterns


def is_base(soname, patterns):
    return any(fnmatch.fnmatchcase(soname, pattern) for pattern in patterns)


def needed(elf_file):
    dynamic = run(["readelf", "--dynamic", "--wide", str(elf_file)])
    return re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)


def where_the_loader_finds(program):
    """soname -> file, for every library the program loads on this machine."""
    found = {}
    for line in run(["ldd", str(program)]).splitlines():
        match = re.match(r"\s*(\S+) => (.*) \(0x[0-9a-f]+\)$", line)
        if match:
            found[match.group(1)] = match.group(2)
        elif "not found" in line:
            fail(f"{program}: {line.strip()}")
    return found


def debian_package(library_file):
    """The installed package that holds the file: dpkg knows a file by the path it was unpacked
    to, which on a merged /usr may be the /usr/lib or the /lib form of what the loader found."""
    real = os.path.realpath(library_file)
    candidates = []
    for path in (library_file, real):
        candidates += [path, "/usr" + path if path.startswith("/lib") else path.removeprefix("/usr")]
    environment = dict(os.environ, LC_ALL="C")
    for candidate in candidates:
        result = subprocess.run(["dpkg-query", "--search", candidate], capture_output=True, text=True, env=environment)
        if result.returncode == 0:
            return result.stdout.split(":", 1)[0].split(",")[0].strip()
    fail(f"no installed Debian package holds {library_file}, so its licence cannot be carried")


def package_version(package):
    return run(["dpkg-query", "--show", "--showformat=${Version}", package])


def carry_licences(root, carried):
    """carried: soname -> source file. Writes the copyright files and libraries.txt."""
    documents = root / "share" / "doc" / "storyplayer" / "libraries"
    documents.mkdir(parents=True, exist_ok=True)
    common = set()
    rows = []
    for soname, source in sorted(carried.items()):
        package = debian_package(source)
        copyright_file = Path("/usr/share/doc") / package / "copyright"
        if not copyright_file.is_file():
            fail(f"{package} (of {soname}) has no {copyright_file}")
        (documents / package).mkdir(exist_ok=True)
        text = copyright_file.read_text(encoding="utf-8", errors="replace")
        (documents / package / "copyright").write_text(text, encoding="utf-8")
        common.update(re.findall(r"/usr/share/common-licenses/([A-Za-z0-9.+_-]+)", text))
        rows.append(f"lib/{soname}\t{package}\t{package_version(package)}")
    # A copyright file names Debian's copies of the common licences instead of repeating them,
    # and a system that is not Debian has none.
    for name in sorted(common):
        source = Path("/usr/share/common-licenses") / name.rstrip(".")
        if source.is_file():
            (documents / "common-licenses").mkdir(exist_ok=True)
            shutil.copyfile(source, documents / "common-licenses" / source.name)
    (documents.parent / "libraries.txt").write_text(
        "The libraries this archive carries in lib/, each from Debian's package of the version named,\n"
        "under the licence in libraries/<package>/copyright (the common licences named there are in\n"
        "libraries/common-licenses/).\n\n" + "\n".join(rows) + "\n", encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("root", type=Path)
    parser.add_argument("--base", required=True, help="the list of base libraries")
    parser.add_argument("programs", nargs="+", help="the programs, as paths under ROOT")
    arguments = parser.parse_args()

    patterns = read_base_patterns(arguments.base)
    programs = [arguments.root / program for program in arguments.programs]
    found = {}
    for program in programs:
        if not program.is_file():
            fail(f"{program} is not there")
        found.update(where_the_loader_finds(program))

    carried = {}
    waiting = [soname for program in programs for soname in needed(program)]
    while waiting:
        soname = waiting.pop()
        if soname in carried or is_base(soname, patterns):
            continue
        if soname not in found:
            fail(f"{soname} is asked for but the loader found no such library for the programs")
        carried[soname] = found[soname]
        waiting += needed(found[soname])

    library_folder = arguments.root / "lib"
    library_folder.mkdir(exist_ok=True)
    for soname, source in sorted(carried.items()):
        target = library_folder / soname
        shutil.copyfile(source, target)   # the file itself, under the name the loader looks for
        target.chmod(0o644)
        run(["patchelf", "--set-rpath", RUN_PATH_OF_LIBRARIES, str(target)])
    for program in programs:
        run(["patchelf", "--set-rpath", RUN_PATH_OF_PROGRAMS, str(program)])
    carry_licences(arguments.root, carried)
    print(f"bundle_libraries.py: {len(carried)} libraries carried in {library_folder}")


if __name__ == "__main__":
    main()
