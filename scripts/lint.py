#!/usr/bin/env python3
"""clang-tidy and clazy over the project's sources, remembering the files that passed.

    python3 scripts/lint.py tidy  [-p BUILD] [-j JOBS] [FOLDER ...]   (default: src/core src/gui src/cli)
    python3 scripts/lint.py clazy [-p BUILD] [-j JOBS] [FOLDER ...]   (default: src/gui src/cli)

Both read the compile commands of a configured build (BUILD/compile_commands.json,
`cmake --preset dev -B build`) and check every source below the folders given; any
finding fails (exit 1) and is printed as the tool gives it.

tidy:  clang-tidy-14 with .clang-tidy (names, bugprone, performance; headers of src/).
clazy: clazy-standalone (Debian package clazy) with the checks of kClazyChecks below, on
       the window's and the command line's own files and headers.

A file is checked again only when what the compiler sees of it changed: the key is its
preprocessed text with comments (so a NOLINT or clazy: comment counts), its flags, the
tool's version and configuration. A file that passed is remembered under its key in
BUILD/lint-cache/<tool>; --no-cache checks everything again.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import pathlib
import re
import resource
import shlex
import subprocess
import sys
import time

kRoot = pathlib.Path(__file__).resolve().parent.parent
kLaunchers = {"ccache", "sccache", "distcc"}

# clazy: its levels 0 and 1 (bugs and costly mistakes in Qt code); level 2 is style.
# Switched off:
# - non-pod-global-static: the command line registers each command group with a static
#   cli::TCommandGroup (cli.h) on purpose; it is the only kind of such static here, and a
#   program (not a library loaded at run time) pays nothing for it.
kClazyChecks = "level0,level1,no-non-pod-global-static"

kTools = {
    "tidy": {
        "program": os.environ.get("CLANG_TIDY", "clang-tidy-14"),
        "folders": ["src/core", "src/gui", "src/cli"],
        "config": [".clang-tidy"],
    },
    "clazy": {
        "program": os.environ.get("CLAZY", "clazy-standalone"),
        "folders": ["src/gui", "src/cli"],
        "config": [],
    },
}

# What the tools print besides findings: counts of warnings they kept quiet about.
kNoise = re.compile(r"^(\d+ warnings?( and \d+ errors?)? generated\.|\d+ errors? generated\.|Suppressed \d+ warnings.*|"
                    r"Use -header-filter=.*|Use -system-headers.*|Error while processing .*)$")


def Arguments(entry):
    """The compile command without a compiler launcher and without CMake's precompiled header
    (GCC's .gch, which clang cannot read)."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    while args and pathlib.Path(args[0]).name in kLaunchers:
        args = args[1:]
    out = []
    skip = False
    for i, a in enumerate(args):
        if skip:
            skip = False
            continue
        if a == "-include" and i + 1 < len(args) and "cmake_pch" in args[i + 1]:
            skip = True
            continue
        if (a.startswith("-include") and "cmake_pch" in a) or a == "-Winvalid-pch":
            continue
        out.append(a)
    return out


def PreprocessCommand(args):
    """The compile command turned into one that prints the preprocessed source, comments kept."""
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD") or a.startswith("-o"):
            continue
        out.append(a)
    return out + ["-E", "-C", "-P"]


def Key(entry, shared):
    pre = subprocess.run(PreprocessCommand(entry["arguments"]), cwd=entry["directory"], capture_output=True)
    if pre.returncode != 0:
        return None  # the tool will say what is wrong
    h = hashlib.sha256()
    h.update(shared)
    h.update("\0".join(entry["arguments"]).encode())
    h.update(pre.stdout)
    return h.hexdigest()


def Command(tool, program, db_dir, source):
    if tool == "tidy":
        return [program, "-p", str(db_dir), "--quiet", source]
    own = "|".join(re.escape(str(kRoot / "src" / f) + os.sep) for f in ("gui", "cli"))
    return [program, "-p", str(db_dir), f"-checks={kClazyChecks}", f"-header-filter=({own}).*", source]


def Run(command):
    run = subprocess.run(command, capture_output=True, text=True)
    text = "\n".join(line for line in (run.stdout + run.stderr).splitlines() if not kNoise.match(line))
    return run.returncode, text.strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tool", choices=sorted(kTools))
    parser.add_argument("-p", dest="build", default=os.environ.get("BUILD", "build"))
    parser.add_argument("-j", dest="jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--no-cache", action="store_true", help="check every file again")
    parser.add_argument("folders", nargs="*")
    opts = parser.parse_intermixed_args()
    tool = kTools[opts.tool]
    folders = opts.folders or tool["folders"]
    how = f"python3 scripts/lint.py {opts.tool} " + " ".join(folders)
    build = pathlib.Path(opts.build) if os.path.isabs(opts.build) else (pathlib.Path.cwd() / opts.build).resolve()
    db_file = build / "compile_commands.json"
    if not db_file.is_file():
        print(f"no {db_file}: configure a build first (cmake --preset dev -B {opts.build}), then: {how}")
        return 2

    prefixes = [str((kRoot / f).resolve()) + os.sep for f in folders]
    entries, seen = [], set()
    for entry in json.loads(db_file.read_text()):
        source = str((pathlib.Path(entry["directory"]) / entry["file"]).resolve())
        if source in seen or not any(source.startswith(p) for p in prefixes):
            continue
        seen.add(source)
        entry = {"directory": entry["directory"], "file": source, "arguments": Arguments(entry)}
        entries.append(entry)
    if not entries:
        print(f"no sources below {', '.join(folders)} in {db_file}")
        return 2

    db_dir = build / "lint" / opts.tool
    db_dir.mkdir(parents=True, exist_ok=True)
    (db_dir / "compile_commands.json").write_text(json.dumps(entries, indent=1))
    cache = build / "lint-cache" / opts.tool
    cache.mkdir(parents=True, exist_ok=True)
    version = subprocess.run([tool["program"], "--version"], capture_output=True).stdout
    shared = version + kClazyChecks.encode() + b"".join((kRoot / c).read_bytes() for c in tool["config"])

    def Check(entry):
        key = Key(entry, shared)
        if key and not opts.no_cache and (cache / key).exists():
            return entry["file"], 0, "", True
        rc, text = Run(Command(opts.tool, tool["program"], db_dir, entry["file"]))
        if rc == 0 and not text and key:
            (cache / key).touch()
        return entry["file"], rc, text, False

    start = time.monotonic()
    failed, cached = [], 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, opts.jobs)) as pool:
        for source, rc, text, hit in pool.map(Check, sorted(entries, key=lambda e: e["file"])):
            cached += hit
            if rc != 0 or text:
                failed.append(os.path.relpath(source, kRoot))
                print(text or f"{source}: {tool['program']} exited with {rc}", flush=True)
    used = resource.getrusage(resource.RUSAGE_CHILDREN)
    print(f"{opts.tool}: {len(entries)} files below {', '.join(folders)}: {len(entries) - cached} checked, "
          f"{cached} unchanged since they passed; {time.monotonic() - start:.0f} s, "
          f"{used.ru_utime + used.ru_stime:.0f} s of CPU")
    if failed:
        print(f"{opts.tool} found problems in {len(failed)} file(s): {', '.join(failed)}\n"
              f"Check them again with: {how}   (after cmake --preset dev -B build; "
              f"the rules: 'Checks' in docs/architecture.md)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
