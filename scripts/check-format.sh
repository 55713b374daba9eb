#!/usr/bin/env bash
# Fails when a C++ source of the project differs from its .clang-format style.
# Installs clang-format when it is missing.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
quenth_install_packages clang-format
cd "$QUENTH_ROOT"
find core records geo device simulator export map archive report gui app cli tests bench fuzz tools \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run --Werror
echo "format: clean"
