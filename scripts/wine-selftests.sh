#!/usr/bin/env bash
# Runs only the Windows launcher's self-test runs under wine (the full scenario with its crash,
# the build failure demo, the enhanced textures, the launcher killed mid-build), with the same
# display, wine server and prefix as wine-tests.sh: what a run under load repeats.
# Usage: wine-selftests.sh [BUILD_DIR [ctest arguments...]]; BUILD_DIR is a Windows cross build
# with its demo release (test.sh's build-win, the default).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-win}
shift || true
exec ./scripts/wine-tests.sh "$dir" -L '^wine-selftest$' "$@"
