#!/usr/bin/env bash
# Writes what the programs of one build produce on fixed inputs into OUTDIR:
# quenth-cli store/read/decode/export outputs and, under Xvfb, screenshots of
# the main window with a selected area, the other browsing views and the
# new-waypoint dialog.  Two snapshots (before and after a change that must not
# alter behaviour) are then compared with `diff -r` and ImageMagick's compare.
#
#   scripts/snapshot-outputs.sh build/bin /tmp/before
set -euo pipefail
bin="$(cd "$1" && pwd)"
out="$2"
rm -rf "$out"
mkdir -p "$out/cli" "$out/screens"
export QTWEBENGINE_DISABLE_SANDBOX=1
export GPSBABEL_FREEZE_TIME=y  # the converter stamps no clock time
# The archive of these read-outs goes to a folder of its own, never the
# user's, and outside the snapshot (its file carries times).
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
export XDG_DATA_HOME="$data" XDG_CONFIG_HOME="$data/config"

cli="$bin/quenth-cli"
"$cli" store --demo "$out/cli/demo.store"
"$cli" read --workdir "$out/cli/read" --simulator="$out/cli/demo.store" > "$out/cli/read.stdout" 2> "$out/cli/read.stderr"
"$cli" read --workdir "$out/cli/read-demo" --simulator > "$out/cli/read-demo.stdout" 2>/dev/null
for f in "$out"/cli/read/tmp/A*.tmp "$out"/cli/read/tmp/L*.tmp "$out"/cli/read/tmp/P*.tmp; do
  [ -e "$f" ] || continue
  name="$(basename "$f" .tmp)"
  "$cli" export "$f" --txt "$out/cli/export-$name.txt"
  "$cli" export "$f" --dxf "$out/cli/export-$name.dxf" > /dev/null
  "$cli" export "$f" --gpx "$out/cli/export-$name.gpx" > /dev/null 2>&1 || true
  "$cli" export "$f" --geojson "$out/cli/export-$name.geojson" > /dev/null 2>&1 || true
  "$cli" export "$f" --kml "$out/cli/export-$name.kml" > /dev/null 2>&1 || true
  "$cli" check "$f" > "$out/cli/check-$name.txt" 2>&1 || true
done
"$cli" archive list --csv > "$out/cli/archive-list.csv" 2>&1
"$cli" archive totals > "$out/cli/archive-totals.txt" 2>&1
"$cli" archive export --csv "$out/cli/archive-export" > /dev/null 2>&1
screen=(xvfb-run -a -s "-screen 0 1600x1000x24")
"${screen[@]}" "$bin/gui_browsing_screenshots" "$out/screens" > /dev/null 2>&1
"${screen[@]}" "$bin/gui_waypoint_screenshot" "$out/screens/waypoint-dialog.png" > /dev/null 2>&1
echo "snapshot in $out"
