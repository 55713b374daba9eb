#!/usr/bin/env python3
"""The layer check itself: a small tree with the build's table, made right
and then broken by one deliberate wrong include at a time."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_includes.py")
TABLE = """core: core
records: core records
gui/shell: core records gui/shell
gui/ledger: core records gui/shell gui/ledger
app: app core gui/shell
"""
FILES = {
    "core/Settings.h": "#pragma once\n",
    "records/Record.h": '#include "core/Settings.h"\n',
    "gui/shell/DialogArea.h": '#include "records/Record.h"\n#include <QWidget>\n',
    "gui/ledger/LedgerWindow.h": '#include "gui/shell/DialogArea.h"\n',
    "app/main.cpp": '#include "gui/shell/DialogArea.h"\n',
}


def run(files, table=TABLE):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
            with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                f.write(text)
        with open(os.path.join(root, "sees.txt"), "w", encoding="utf-8") as f:
            f.write(table)
        done = subprocess.run([sys.executable, CHECK, root, os.path.join(root, "sees.txt")],
                              capture_output=True, text=True)
        return done.returncode, done.stdout


failures = []
code, out = run(FILES)
if code != 0:
    failures.append(f"a right tree failed:\n{out}")
# (file, its text, what the check must name)
WRONG = [
    ("gui/shell/Extra.cpp", '#include "gui/ledger/LedgerWindow.h"\n', "gui/shell/Extra.cpp: includes gui/ledger/LedgerWindow.h"),
    ("records/Extra.cpp", '#include "gui/shell/DialogArea.h"\n', "records/Extra.cpp: includes gui/shell/DialogArea.h"),
    ("core/Extra.cpp", '#include "records/Record.h"\n', "core/Extra.cpp: includes records/Record.h"),
    ("records/Widget.cpp", "#include <QDialog>\n", "records/Widget.cpp: includes a widget header"),
    ("gui/maps/MapView.cpp", "\n", "gui/maps/: a folder of sources the build does not list"),
]
for name, text, expected in WRONG:
    code, out = run({**FILES, name: text})
    if code != 1 or expected not in out:
        failures.append(f"{name} with {text.strip()!r}: exit {code}, expected {expected!r} in:\n{out}")
# A table that lets a first-screen folder see the module is wrong by itself.
code, out = run(FILES, TABLE.replace("gui/shell: core records gui/shell", "gui/shell: core records gui/shell gui/ledger"))
if code != 1 or "a first-screen folder that may see the module" not in out:
    failures.append(f"a first-screen folder seeing the module passed:\n{out}")
for f in failures:
    print(f)
sys.exit(1 if failures else 0)
