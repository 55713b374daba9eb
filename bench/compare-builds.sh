#!/usr/bin/env bash
# Compares two builds side by side, alternately, on this machine: the start
# of the window (quenth --simulator --quit-when-shown, milliseconds from
# process start to the shown window), the read-out at full speed, the
# archiving of a read-out, the decode of a large store, the DXF, KML and
# GeoPackage exports of a 10,000-point area and a click on one.  Prints
# medians and the ratio new/old.
#
#   bench/compare-builds.sh OLD_BIN NEW_BIN [RUNS]
set -euo pipefail
old=$1 new=$2 runs=${3:-7}
export QTWEBENGINE_DISABLE_SANDBOX=1 QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

start_ms() { (cd "$work" && "$1/quenth" --simulator --quit-when-shown 2>/dev/null | awk '/window shown/ {print $3}'); }
# Real time of one benchmark (the mean of its repetitions, if any), in milliseconds.
bench_ms() {
  "$1/$2" --benchmark_filter="^$3" --benchmark_format=csv 2>/dev/null |
    awk -F, -v n="${3%\$}" 'index($1, n) && ($1 ~ /_mean"$/ || $1 !~ /repeats/) {v = $3} END {print v}'
}

whats="start readout archive decode dxf kml gpkg click"
for what in $whats; do
  : >"$work/$what.old"; : >"$work/$what.new"
done
for ((i = 0; i < runs; i++)); do
  for side in old new; do
    bin=${!side}
    start_ms "$bin" >>"$work/start.$side"
    bench_ms "$bin" device_readout_bench BM_ReadOutAtFullSpeed >>"$work/readout.$side" || true
    bench_ms "$bin" archive_bench BM_ArchiveReadOut100x1000 >>"$work/archive.$side" || true
    bench_ms "$bin" records_bench BM_DecodeLargeStore >>"$work/decode.$side" || true
    bench_ms "$bin" export_bench 'BM_DxfExport10k$' >>"$work/dxf.$side" || true
    bench_ms "$bin" export_bench BM_KmlExport10k >>"$work/kml.$side" || true
    bench_ms "$bin" export_bench BM_GeoPackageExport10k >>"$work/gpkg.$side" || true
    bench_ms "$bin" gui_browsing_bench BM_ClickOnDecodedLargeArea >>"$work/click.$side" || true
  done
done
printf '%-10s %12s %12s %8s\n' what old_ms new_ms new/old
for what in $whats; do
  o=$(median <"$work/$what.old") n=$(median <"$work/$what.new")
  printf '%-10s %12s %12s %8s\n' "$what" "$o" "$n" "$(awk -v o="$o" -v n="$n" 'BEGIN {if (o > 0) printf "%.2f", n / o; else print "-"}')"
done
