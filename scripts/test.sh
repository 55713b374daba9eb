#!/usr/bin/env bash
# Sets up what is missing, builds and runs the whole test suite.  GUI tests
# run on the offscreen platform.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

quenth_install_packages "${QUENTH_RUN_PACKAGES[@]}" "${QUENTH_TEST_PACKAGES[@]}"
quenth_build "$QUENTH_ROOT/build" Release -DQUENTH_BUILD_TESTS=ON -DQUENTH_WERROR=ON

export QTWEBENGINE_DISABLE_SANDBOX=1
cd "$QUENTH_ROOT/build"
ctest --output-on-failure -j"$(nproc)" "$@"
