#!/usr/bin/env bash
# The .deb as a user meets it: made by CPack from this build, checked by
# lintian, desktop-file-validate and appstreamcli, its manual pages rendered,
# installed with apt-get, used from /usr/bin away from the build tree
# (version, demo store, a read-out with the simulated instrument, the window),
# and removed without a trace.
# Needs root (it installs a package); exits 77 (skipped) otherwise.
set -euo pipefail
build="$1"
[ "$(id -u)" -eq 0 ] || { echo "needs root: skipped"; exit 77; }
if dpkg-query -W -f='${Status}' quenth 2>/dev/null | grep -q 'install ok installed'; then
  echo "a quenth package is installed already: skipped"
  exit 77
fi

work="$(mktemp -d /tmp/quenth-package.XXXXXX)"
installed=0
cleanup() {
  [ "$installed" -eq 1 ] && apt-get remove -y -q quenth >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$build" && cpack -G DEB -B "$work/dist" >/dev/null)
deb="$(ls "$work"/dist/quenth_*.deb)"
lintian --fail-on error "$deb"
# Both programs' manual pages are in the package, Chinese and English, and man renders them.
dpkg-deb -x "$deb" "$work/contents"
for page in man1/quenth man1/quenth-cli en/man1/quenth en/man1/quenth-cli; do
  gz="$work/contents/usr/share/man/$page.1.gz"
  [ -s "$gz" ] || { echo "no manual page $page.1 in the package"; exit 1; }
  rendered="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$gz" 2>&1)"
  grep -q -- '--help' <<<"$rendered" || { echo "man $page.1 renders wrong: $rendered"; exit 1; }
  if grep -q 'warning' <<<"$rendered"; then echo "man $page.1: $rendered"; exit 1; fi
done

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q "$deb" >/dev/null
installed=1
mapfile -t files < <(dpkg -L quenth | while read -r f; do [ -f "$f" ] && echo "$f"; done)

desktop-file-validate /usr/share/applications/quenth.desktop
appstreamcli validate --no-net /usr/share/metainfo/io.quenth.Quenth.metainfo.xml >/dev/null
for binary in /usr/bin/quenth /usr/bin/quenth-cli /usr/lib/quenth/quenth-cli-gis.so /usr/lib/quenth/quenth-gui-ext.so; do
  if readelf -d "$binary" | grep -qE 'RPATH|RUNPATH'; then echo "$binary carries a library path"; exit 1; fi
  if ldd "$binary" | grep -q "$build"; then echo "$binary uses the build tree"; exit 1; fi
done

# As a user would: from an empty folder, with a home of its own.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"
cd "$work"
env -u LD_LIBRARY_PATH /usr/bin/quenth-cli version | grep -q '^quenth-cli '
# The read-out's commands load no GIS library; the GIS commands come from the module.
if ldd /usr/bin/quenth-cli | grep -qE 'libgdal|libgeos|libproj|libQt6Gui'; then echo "quenth-cli links the GIS side"; exit 1; fi
/usr/bin/quenth-cli store --demo "$work/store.bin"
[ -s "$work/store.bin" ]
/usr/bin/quenth-cli read --workdir "$work/out" --simulator 2>/dev/null | grep -qE '^[0-9]+ [0-9]+ [0-9]+$'
ls "$work/out/tmp/A1.tmp" >/dev/null
[ -s "$XDG_DATA_HOME/quenth/archive.gpkg" ]
QTWEBENGINE_DISABLE_SANDBOX=1 QT_QPA_PLATFORM=offscreen timeout 120 /usr/bin/quenth --simulator --quit-when-shown \
  2>/dev/null | grep -q 'window shown'
# The window's start loads neither the web engine nor the GIS libraries; its
# module brings them after the first paint.
if ldd /usr/bin/quenth | grep -qE 'libgdal|libgeos|libproj|libQt6WebEngine|libQt6PrintSupport'; then
  echo "quenth links the map or GIS side"; exit 1
fi
QTWEBENGINE_DISABLE_SANDBOX=1 QT_QPA_PLATFORM=offscreen timeout 120 /usr/bin/quenth --simulator --quit-when-ready \
  2>/dev/null | grep -q 'map and GIS module loaded'
# The installed program works in the user's folder.
[ -d "$XDG_DATA_HOME/quenth" ]
[ ! -e /usr/bin/tmp ]

apt-get remove -y -q quenth >/dev/null
installed=0
for f in "${files[@]}"; do
  if [ -e "$f" ]; then echo "left behind: $f"; exit 1; fi
done
[ ! -e /usr/share/quenth ] || { echo "left behind: /usr/share/quenth"; exit 1; }
echo "package checked: $(basename "$deb")"
