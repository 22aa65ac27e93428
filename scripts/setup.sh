#!/usr/bin/env bash
# Installs the Debian packages the quorvel binary needs to build
# (scripts/packages/product.txt, skipping what is already there), then
# configures ./build and builds the quorvel binary alone. A fresh ./build is
# configured without the tests (QUORVEL_TESTS=OFF), so none of the test
# libraries is needed; scripts/test.sh installs those and builds the rest.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-packages.sh scripts/packages/product.txt

# An existing ./build keeps its own choice, so that running this after
# scripts/test.sh does not drop the tests from it.
tests=()
[ -f build/CMakeCache.txt ] || tests=(-DQUORVEL_TESTS=OFF)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${tests[@]}" >/dev/null
cmake --build build --target quorvel
