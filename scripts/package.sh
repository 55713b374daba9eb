#!/usr/bin/env bash
# Builds the Debian package: a Release build under /usr without tests, then
# CPack.  The .deb lands in dist/ (or the folder given as the argument).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

out="${1:-$QUENTH_ROOT/dist}"
quenth_install_packages "${QUENTH_RUN_PACKAGES[@]}" dpkg-dev file
build="$QUENTH_ROOT/build-package"
quenth_build "$build" Release -DCMAKE_INSTALL_PREFIX=/usr -DQUENTH_BUILD_TESTS=OFF -DQUENTH_BUILD_BENCH=OFF \
  -DQUENTH_BUILD_FUZZ=OFF
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
ls "$out"/quenth_*.deb
