#!/usr/bin/env python3
"""The suite's layers, bottom first, and a check that every include respects them.

A file may include files of its own folder and of any lower layer. Folders on
the same layer are siblings: neither includes the other. A private header
(NAME_p.h) is for its own folder alone, unless PRIVATE_READERS below names the
folder that reads it. Tests, benchmarks, fuzzers, tools, the command-line
tool and the demo sit on top and may include anything.

    scripts/check_layers.py [ROOT]

prints FILE:LINE: what is wrong, for every include that breaks a rule, and
exits 1 if there is any.
"""
import os
import re
import sys

# Bottom first. Each entry is one layer: its folders are siblings.
LAYERS = [
    ["platform/object"],      # TObject, class registry, components, stored data, strings, exceptions
    ["platform/graphics"],    # canvas, fonts, pens, bitmaps, the page metafile (recording, replay)
    ["platform/export",       # the page files (WMF, EMF, PDF) written from recorded pages
     "platform/richtext",     # RTF reader and writer, the rich-text control
     "platform/printer",      # the system printer, device mode and names, locale
     "platform/widgets"],     # string grid, list view, errors in the event loop
    ["foundation"],           # units, margins, change batching, catalogue, the suite's error
    ["engine",                # the printer component, page templates
     "document"],             # document model, layout and renderers
    ["tasks"],                # print tasks
    ["preview"],              # the print preview
    ["dialogs"],              # page setup, print, printer setup, template editor
]
TOP = ["cli", "demo", "tests", "bench", "tools"]

# Private headers read by a folder other than their own: (header, reader).
PRIVATE_READERS = [
    # the writers turn recorded pages into files, record by record
    ("platform/graphics/MetafileRecord_p.h", "platform/export"),
    # find reads the text the recorded pages draw
    ("platform/graphics/MetafileRecord_p.h", "preview"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')


def folder_of(path):
    """The layer folder a repository path belongs to, or None."""
    best = None
    for layer in LAYERS:
        for f in layer:
            if path.startswith(f + "/") and (best is None or len(f) > len(best)):
                best = f
    return best


def rank_of(folder):
    for i, layer in enumerate(LAYERS):
        if folder in layer:
            return i
    return None


def private_readers(header):
    return [reader for h, reader in PRIVATE_READERS if h == header]


def check(root):
    errors = []
    for top in [f for layer in LAYERS for f in layer if "/" not in f] + ["platform"]:
        for dirpath, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root)
                here = folder_of(rel)
                if here is None:
                    errors.append(f"{rel}:1: in no layer; add its folder to scripts/check_layers.py")
                    continue
                with open(full, encoding="utf-8", errors="replace") as fh:
                    for lineno, line in enumerate(fh, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        inc = m.group(1)
                        there = folder_of(inc)
                        if inc.split("/")[0] in TOP:
                            errors.append(f"{rel}:{lineno}: includes {inc}, which is not part of the library")
                            continue
                        if there is None or there == here:
                            continue
                        if inc.endswith("_p.h") and here not in private_readers(inc):
                            errors.append(f"{rel}:{lineno}: includes {inc}, private to {there}")
                            continue
                        r_here, r_there = rank_of(here), rank_of(there)
                        if r_there > r_here:
                            errors.append(f"{rel}:{lineno}: includes {inc}: {here} is below {there}")
                        elif r_there == r_here:
                            errors.append(f"{rel}:{lineno}: includes {inc}: {here} and {there} are siblings")
    return errors


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    errors = check(os.path.abspath(root))
    for e in errors:
        print(e)
    if errors:
        print(f"check_layers: {len(errors)} include(s) break the layers")
        return 1
    print("check_layers: every include respects the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
