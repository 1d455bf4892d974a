#!/usr/bin/env python3
"""The core's layering: each library under src/core may include only itself and
the libraries below it, the ones its CMake target links (directly or through
another). The links are read from src/core/<lib>/CMakeLists.txt
(xsp_core_library ... DEPS xsp_<lib> ...) and must agree with the table of
docs/architecture.md. The core stays Qt-free, and no include climbs out of its
folder with "../".

Run from anywhere:  python3 scripts/check-layering.py
Exit 0 when the layering holds, 1 naming every offending include otherwise.
"""

import pathlib
import re
import sys

kRoot = pathlib.Path(__file__).resolve().parent.parent
kCore = kRoot / "src" / "core"
kDoc = kRoot / "docs" / "architecture.md"
kHowToRun = "python3 scripts/check-layering.py"

kLibraryCall = re.compile(r"xsp_core_library\(\s*(\w+)(.*?)\)\s*$", re.S | re.M)
kInclude = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
kSources = {".h", ".hpp", ".cpp", ".cc", ".c"}


def CMakeLinks():
    """{library: set of core libraries its target links directly}."""
    links = {}
    for lists in sorted(kCore.glob("*/CMakeLists.txt")):
        text = re.sub(r"#.*", "", lists.read_text())
        for name, args in kLibraryCall.findall(text):
            deps = re.search(r"\bDEPS\b(.*)", args, re.S)
            words = deps.group(1).split() if deps else []
            links[name] = {w[len("xsp_"):] for w in words if w.startswith("xsp_")}
    return links


def DocLinks(libraries):
    """{library: set of libraries the architecture table says it uses}, or None without the table."""
    rows = {}
    inTable = False
    for line in kDoc.read_text().splitlines():
        if line.startswith("| library | holds | uses |"):
            inTable = True
            continue
        if inTable:
            if not line.startswith("|"):
                break
            cells = [c.strip() for c in line.strip("|").split("|")]
            if len(cells) != 3 or set(cells[0]) <= {"-"}:
                continue
            uses = cells[2]
            if uses.startswith("all of the above"):
                rows[cells[0]] = set(rows)
            else:
                rows[cells[0]] = {u.strip() for u in uses.split(",") if u.strip() in libraries}
    return rows if rows else None


def Below(links):
    """{library: every library below it}; raises ValueError on a cycle."""
    below = {}

    def Walk(name, path):
        if name in path:
            raise ValueError(" -> ".join(path + [name]))
        if name not in below:
            found = set()
            for dep in links.get(name, ()):
                found |= {dep} | Walk(dep, path + [name])
            below[name] = found
        return below[name]

    for name in links:
        Walk(name, [])
    return below


def Problems():
    links = CMakeLinks()
    libraries = set(links)
    problems = []
    unknown = {(lib, dep) for lib, deps in links.items() for dep in deps if dep not in libraries}
    for lib, dep in sorted(unknown):
        problems.append(f"src/core/{lib}/CMakeLists.txt: links xsp_{dep}, which is no core library")
    try:
        below = Below({lib: deps & libraries for lib, deps in links.items()})
    except ValueError as cycle:
        return problems + [f"src/core: the libraries' links go round in a circle: {cycle}"]

    doc = DocLinks(libraries)
    if doc is None:
        problems.append("docs/architecture.md: no table '| library | holds | uses |' to check the order against")
    else:
        for lib in sorted(libraries | set(doc)):
            if lib not in doc:
                problems.append(f"docs/architecture.md: the library table has no row for {lib}")
                continue
            if lib not in libraries:
                problems.append(f"docs/architecture.md: the library table names {lib}, which src/core does not build")
                continue
            try:
                docBelow = Below(doc)[lib]
            except ValueError as cycle:
                problems.append(f"docs/architecture.md: the table's 'uses' go round in a circle: {cycle}")
                break
            if docBelow != below[lib]:
                problems.append(
                    f"docs/architecture.md: {lib} stands on {Names(docBelow)} in the table, "
                    f"but its CMake target links {Names(below[lib])}: mend one of them")

    for path in sorted(kCore.rglob("*")):
        if path.suffix not in kSources or not path.is_file():
            continue
        lib = path.relative_to(kCore).parts[0]
        if lib not in libraries:
            continue
        rel = path.relative_to(kRoot)
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = kInclude.match(line)
            if not match:
                continue
            header = match.group(2)
            first = header.split("/")[0]
            if header.startswith("../") or "/../" in header:
                problems.append(f"{rel}:{number}: #include \"{header}\" climbs out of its folder; "
                                f"name the library's folder instead (\"<lib>/<file>.h\")")
            elif match.group(1) == "<" and re.match(r"Q[A-Za-z]|qt", first):
                problems.append(f"{rel}:{number}: #include <{header}>: the core is Qt-free")
            elif first in libraries and first != lib and first not in below[lib]:
                problems.append(f"{rel}:{number}: {lib} includes \"{header}\", but {first} is not below {lib}; "
                                f"{lib} may include {Names(below[lib])}")
    return problems


def Names(libs):
    return ", ".join(sorted(libs)) if libs else "no other core library"


def main():
    problems = Problems()
    for problem in problems:
        print(problem)
    if problems:
        print(f"\nThe core's layering is broken ({len(problems)} finding(s)); see 'Dependencies point one way' "
              f"in docs/architecture.md. Check again with: {kHowToRun}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
