#!/usr/bin/env bash
# Sets up what is missing, builds in Release and starts the program with the
# built-in simulated instrument.  Extra arguments go to the program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# The one switch that picks the instrument the demo talks to.
QUENTH_RUN_ARGS=(--simulator)

quenth_install_packages "${QUENTH_RUN_PACKAGES[@]}"
# After scripts/test.sh its Release tree is there: only the program and its
# module are brought up to date in it, instead of a second tree built whole.
if [ -f "$QUENTH_ROOT/build/CMakeCache.txt" ]; then
  tree="$QUENTH_ROOT/build"
  QUENTH_BUILD_TARGETS=(--target quenth quenth-gui-ext)
  quenth_build "$tree" Release
else
  tree="$QUENTH_ROOT/build-release"
  quenth_build "$tree" Release -DQUENTH_BUILD_TESTS=OFF -DQUENTH_BUILD_BENCH=OFF
fi

# The embedded browser refuses to run as root with its sandbox on.
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
exec "$tree/bin/quenth" "${QUENTH_RUN_ARGS[@]}" "$@"
