#!/bin/sh
# The pictures of the user's guide (docs/user-guide.zh.md) into docs/images/,
# made on the screen most of its readers have: 1366×768.  The window ones are
# taken with a window manager running, so that dialogs have their frame.
#
#   tools/screenshots/guide-images.sh [BUILD_BIN [OUTDIR [LOOKDIR]]]
#
# LOOKDIR, when given, gets pictures of the help window and the About box too.
set -eu
# Qt WebEngine refuses to start its sandbox as root.
if [ "$(id -u)" = 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
here=$(cd "$(dirname "$0")/../.." && pwd)
bin=${1:-$here/build/bin}
out=${2:-$here/docs/images}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$out"

screen() {
    xvfb-run -a -s "-screen 0 1366x768x24" sh -c 'openbox & wm=$!; sleep 1; "$@"; s=$?; kill $wm; exit $s' sh "$@"
}

screen "$bin/gui_main_window_screenshots" "$out"
screen "$bin/gui_waypoint_screenshot" "$out/waypoint.png"
screen "$bin/gui_ledger_screenshot" "$scratch/ledger.png"
cp "$scratch/ledger.png" "$out/ledger.png"
screen "$bin/gui_overview_map_screenshot" "$out/overview-map.png"
screen "$bin/gui_settings_screenshot" "$scratch/settings.png"
cp "$scratch/settings.png" "$out/settings.png"
# The papers: page 1 of a receipt and of a statement, as printed.
QT_QPA_PLATFORM=offscreen "$bin/gui_receipt_screenshot" "$out/receipt.png"
QT_QPA_PLATFORM=offscreen "$bin/gui_statement_screenshot" "$out/statement.png"
screen "$bin/gui_guide_screenshots" "$scratch"
cp "$scratch/export-dialog.png" "$out/export-dialog.png"
if [ $# -ge 3 ]; then
    mkdir -p "$3"
    cp "$scratch/help-window.png" "$scratch/about-box.png" "$3/"
fi
