#!/usr/bin/env python3
"""What leaves the shared library: the suite's public classes and functions only.

    scripts/check_exports.py LIBRARY [ROOT]

reads the dynamic symbols LIBRARY defines (nm -D --defined-only) and fails,
naming each one, when a symbol
  - lies outside namespace printvane (its vtables, typeinfo, thunks, guard
    variables and the meta-objects of its Q_OBJECT classes count as inside),
  - lies in printvane::detail, or
  - names a private class: one declared in a private header (NAME_p.h) under
    ROOT (the repository, by default this script's parent folder), or one of
    PRIVATE_CLASSES below.
Prints the number of symbols checked and exits 0 when all is well, 1 otherwise.
"""
import os
import re
import subprocess
import sys

# Private classes the private headers do not declare (kept in .cpp files, or
# named here so that a move into a public header still fails the check).
PRIVATE_CLASSES = [
    "TRtfParser",            # the RTF parser behind TRtfReader
    "TPdfFile",              # the PDF writer's object and cross-reference layer
    "TPdfFonts",             # the PDF writer's embedded fonts
    "TPdfResources",         # the PDF writer's per-page resources
    "TPdfWriterPrivate",     # the PDF writer's page pipeline
    "TMetafilePaintEngine",  # the recording engine behind TMetafileCanvas
    "TMetafilePaintDevice",
    "TMetafileRecorder",
    "TMetafileRecording",
    "TGdiSink",              # the flattening the WMF and EMF writers share
]

# Symbols the linker defines in every shared library.
LINKER_SYMBOLS = {"__bss_start", "_edata", "_end", "_init", "_fini"}

# Mangled prefixes of what belongs to namespace printvane: names in it
# (functions, data, const members, local statics), then the special names
# of its classes and functions (vtable, VTT, typeinfo and its name, guard
# variables, construction vtables, thunks).
INSIDE = re.compile(r"^_Z(?:T[VTISC]|GV|Thn?\d+_|Tvn?\d+_n?\d+_)?Z?N[rVKRO]*9printvane")
DETAIL = re.compile(r"\bprintvane::detail::")
DECLARED = re.compile(r"^\s*(?:class|struct)\s+(?:[A-Z_]+\s+)?([A-Za-z_][A-Za-z_0-9]*)\b[^;]*$")


def private_classes(root):
    names = set(PRIVATE_CLASSES)
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = [d for d in dirnames if not d.startswith(("build", ".")) and d not in ("tests", "bench")]
        for name in filenames:
            if name.endswith("_p.h"):
                with open(os.path.join(dirpath, name), encoding="utf-8") as f:
                    for line in f:
                        m = DECLARED.match(line)
                        if m:
                            names.add(m.group(1))
    return names


def demangle(symbols):
    out = subprocess.run(["c++filt"], input="\n".join(symbols), capture_output=True, text=True, check=True)
    return out.stdout.split("\n")[: len(symbols)]


def check(library, root):
    nm = subprocess.run(["nm", "-D", "--defined-only", library], capture_output=True, text=True, check=True)
    symbols = [line.split()[-1] for line in nm.stdout.splitlines() if line.strip()]
    symbols = [s.split("@")[0] for s in symbols]
    readable = demangle(symbols)
    private = private_classes(root)
    named = re.compile(r"\bprintvane::(?:\w+::)*(" + "|".join(sorted(map(re.escape, private))) + r")\b")
    errors = []
    for mangled, name in zip(symbols, readable):
        if mangled in LINKER_SYMBOLS:
            continue
        if not INSIDE.match(mangled):
            errors.append(f"outside printvane: {name}")
        elif DETAIL.search(name):
            errors.append(f"in printvane::detail: {name}")
        elif named.search(name):
            errors.append(f"private class {named.search(name).group(1)}: {name}")
    return symbols, errors


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    root = sys.argv[2] if len(sys.argv) == 3 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    symbols, errors = check(sys.argv[1], root)
    for e in errors:
        print(f"{os.path.basename(sys.argv[1])}: {e}")
    if errors:
        print(f"check_exports: {len(errors)} of {len(symbols)} exported symbols should not leave the library")
        return 1
    print(f"check_exports: {len(symbols)} exported symbols, all public parts of namespace printvane")
    return 0


if __name__ == "__main__":
    sys.exit(main())
