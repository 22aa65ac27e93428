#!/usr/bin/env bash
# Installs what is missing, builds everything (setup.sh builds only the
# quorvel binary), runs the whole test suite, then every fuzz target for a
# bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --build build
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
./scripts/fuzz.sh "${QUORVEL_FUZZ_SECONDS:-30}"
