#!/usr/bin/env bash
# Installs every package the build and the tests need (skipping what is
# already there), then configures and builds quorvel into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # build
  g++ cmake ninja-build pkg-config
  # libraries the product links
  libyaml-dev nlohmann-json3-dev libcli11-dev libcpp-httplib-dev libre2-dev
  libtomlplusplus-dev libutf8proc-dev libssl-dev zlib1g-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # reference tools used only by tests and benchmarks
  golang-go golang-golang-x-tools golang-gopkg-yaml.v2-dev
  chromium scala wrk
  # fuzzing
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
