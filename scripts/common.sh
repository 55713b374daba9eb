# Shared by run.sh and test.sh: installs the Debian packages the project needs
# and configures and builds it.  Source it; do not run it.

QUENTH_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
QUENTH_BUILD_TARGETS=()

# Packages for building and running the program.
QUENTH_RUN_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-l10n-tools qt6-webengine-dev libgl-dev libqt6sql6-sqlite libqt6sql6-psql
  libhidapi-dev libdxflib-dev libgdal-dev libproj-dev libgeographiclib-dev libgeos-dev libsqlite3-dev libjs-leaflet
  gpsbabel fonts-noto-cjk fonts-wqy-microhei fonts-hanazono qt6-translations-l10n
)
# Packages the tests and benchmarks add (PostgreSQL/PostGIS: the team archive
# tests run against a throwaway cluster, tests/archive/with_postgis.sh).
QUENTH_TEST_PACKAGES=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xauth python3 python3-ezdxf imagemagick openbox gdal-bin sqlite3 proj-bin geographiclib-tools
  poppler-utils lintian desktop-file-utils appstream dpkg-dev file man-db
  postgresql-15 postgresql-15-postgis-3
)

quenth_install_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq || true
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# quenth_build <build-dir> <build-type> [extra cmake args...]
# Builds with every core; QUENTH_BUILD_TARGETS (an array) limits what is built.
quenth_build() {
  local dir="$1" type="$2"
  shift 2
  local generator=()
  command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$QUENTH_ROOT" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE="$type" "$@"
  else
    cmake -S "$QUENTH_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  fi
  cmake --build "$dir" -j"$(nproc)" "${QUENTH_BUILD_TARGETS[@]}"
}
