#!/usr/bin/env bash
# Sets up what is missing, builds in Release and starts the program with the
# built-in simulated instrument.  Extra arguments go to the program.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# The one switch that picks the instrument the demo talks to.
QUENTH_RUN_ARGS=(--simulator)

quenth_install_packages "${QUENTH_RUN_PACKAGES[@]}"
quenth_build "$QUENTH_ROOT/build-release" Release -DQUENTH_BUILD_TESTS=OFF -DQUENTH_BUILD_BENCH=OFF

# The embedded browser refuses to run as root with its sandbox on.
[ "$(id -u)" -eq 0 ] && export QTWEBENGINE_DISABLE_SANDBOX=1
exec "$QUENTH_ROOT/build-release/bin/quenth" "${QUENTH_RUN_ARGS[@]}" "$@"
