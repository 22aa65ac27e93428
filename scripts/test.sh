#!/usr/bin/env bash
# Installs what is missing, builds everything (setup.sh builds only the
# quorvel binary), runs the whole test suite, then every fuzz target for a
# bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --build build
# Here a missing outside tool (gofmt, goimports, go and its source tree,
# scalac, chromium, the Go oracle programs) fails the tests that need it
# instead of skipping them.
export QUORVEL_REQUIRE_ORACLES=1
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
./scripts/fuzz.sh "${QUORVEL_FUZZ_SECONDS:-30}"
