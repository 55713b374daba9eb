#!/usr/bin/env python3
"""Reads every #include "..." of the program's sources and fails when a layer
includes a layer above it (or beside it) -- the same rule the build enforces
with its per-layer include folders, checked here on the text itself."""
import os
import re
import sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
# Each layer and the layers it may include, itself included.
SEES = {
    "core": {"core"},
    "records": {"core", "records"},
    "geo": {"core", "records", "geo"},
    "device": {"core", "records", "device"},
    "simulator": {"core", "records", "device", "simulator"},
    "export": {"core", "records", "geo", "export"},
    "map": {"core", "records", "map"},
    "archive": {"core", "records", "geo", "archive"},
    "report": {"core", "records", "geo", "archive", "report"},
    "gui": {"core", "records", "geo", "device", "simulator", "export", "map", "archive", "report", "gui"},
    "cli": {"core", "records", "geo", "device", "simulator", "export", "map", "archive", "report", "cli"},
    "app": {"core", "records", "geo", "device", "simulator", "export", "map", "archive", "report", "gui", "app"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# Widget and browser modules may appear only in gui/ and app/; painting also
# in report/, which paints its pages.
GUI_QT = re.compile(r'^\s*#\s*include\s+<(QtWidgets|QtWebEngine\w*|QWidget|QDialog|QMessageBox|QWebEngine\w*|QApplication)\b', re.M)
PAINTING = re.compile(r'^\s*#\s*include\s+<QPainter\b', re.M)

faults = []
for layer, allowed in SEES.items():
    folder = os.path.join(ROOT, layer)
    for name in sorted(os.listdir(folder)):
        if not name.endswith((".h", ".cpp")):
            continue
        text = open(os.path.join(folder, name), encoding="utf-8").read()
        for included in INCLUDE.findall(text):
            top = included.split("/")[0]
            if "/" in included and top in SEES and top not in allowed:
                faults.append(f"{layer}/{name}: includes {included}")
        if layer not in ("gui", "app") and GUI_QT.search(text):
            faults.append(f"{layer}/{name}: includes a widget header")
        if layer not in ("gui", "app", "report") and PAINTING.search(text):
            faults.append(f"{layer}/{name}: includes a painting header")
for f in faults:
    print(f)
print(f"{len(faults)} wrong-way include(s)")
sys.exit(1 if faults else 0)
