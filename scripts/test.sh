#!/usr/bin/env bash
# Installs what is missing of the product's and the tests' packages
# (scripts/packages/), builds everything with the tests on, runs the whole
# test suite, then every fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-packages.sh scripts/packages/product.txt scripts/packages/test.txt
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_TESTS=ON >/dev/null
cmake --build build
# Here a missing outside tool (gofmt, goimports, go and its source tree,
# scalac, chromium, the Go oracle programs) fails the tests that need it
# instead of skipping them.
export QUORVEL_REQUIRE_ORACLES=1
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
./scripts/fuzz.sh "${QUORVEL_FUZZ_SECONDS:-30}"
