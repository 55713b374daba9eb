#!/usr/bin/env python3
"""Reads every #include "..." of the program's sources and fails when a folder
includes a folder it may not see -- the rule the build enforces with its
per-folder include links, checked here on the text itself.

    check_includes.py SOURCE_ROOT SEES_TABLE

SEES_TABLE is the table the build writes (build/layers/sees.txt), one line
per source folder: "folder: seen folder, seen folder ...", the folder itself
among them.  A folder of sources the table does not name is a fault too, and
so is a first-screen folder of the window (one that sees no module folder)
that includes a module folder."""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# Widget and browser modules may appear only in gui/ and app/; painting also
# in report/, which paints its pages.
GUI_QT = re.compile(r'^\s*#\s*include\s+<(QtWidgets|QtWebEngine\w*|QWidget|QDialog|QMessageBox|QWebEngine\w*|QApplication)\b', re.M)
PAINTING = re.compile(r'^\s*#\s*include\s+<QPainter\b', re.M)
SOURCE = (".h", ".cpp")


def read_table(path):
    sees = {}
    for line in open(path, encoding="utf-8"):
        if ":" not in line:
            continue
        folder, seen = line.split(":", 1)
        sees.setdefault(folder.strip(), set()).update(seen.split())
    return sees


def owner(included, folders):
    """The deepest folder of the table that holds the included file."""
    parts = included.split("/")[:-1]
    while parts:
        candidate = "/".join(parts)
        if candidate in folders:
            return candidate
        parts.pop()
    return None


def check(root, sees):
    faults = []
    folders = set(sees)
    for seen in sees.values():
        folders |= seen
    tops = {f.split("/")[0] for f in sees}
    # Every folder of sources under a layer must be in the table.
    for top in sorted(tops):
        for here, _, names in os.walk(os.path.join(root, top)):
            rel = os.path.relpath(here, root).replace(os.sep, "/")
            if any(n.endswith(SOURCE) for n in names) and rel not in sees:
                faults.append(f"{rel}/: a folder of sources the build does not list")
    for folder, allowed in sorted(sees.items()):
        path = os.path.join(root, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith(SOURCE):
                continue
            text = open(os.path.join(path, name), encoding="utf-8").read()
            for included in INCLUDE.findall(text):
                if "/" not in included or included.split("/")[0] not in tops:
                    continue
                target = owner(included, folders)
                if target is None:
                    faults.append(f"{folder}/{name}: includes {included}, in no folder of the build")
                elif target not in allowed:
                    faults.append(f"{folder}/{name}: includes {included}, which {folder}/ may not see")
            top = folder.split("/")[0]
            if top not in ("gui", "app") and GUI_QT.search(text):
                faults.append(f"{folder}/{name}: includes a widget header")
            if top not in ("gui", "app", "report") and PAINTING.search(text):
                faults.append(f"{folder}/{name}: includes a painting header")
    # The window's first screen never reaches into the module, whatever the
    # table says: a first-screen folder is one the program itself sees.
    first_screen = {f for f in sees.get("app", set()) if f.startswith("gui/")}
    module = {f for f in sees if f.startswith("gui/") and f not in first_screen}
    for folder in sorted(first_screen):
        if sees.get(folder, set()) & module:
            faults.append(f"{folder}/: a first-screen folder that may see the module ({', '.join(sorted(sees[folder] & module))})")
    return faults


def main(argv):
    if len(argv) != 3:
        print("usage: check_includes.py SOURCE_ROOT SEES_TABLE", file=sys.stderr)
        return 2
    faults = check(argv[1], read_table(argv[2]))
    for f in faults:
        print(f)
    print(f"{len(faults)} wrong-way include(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
