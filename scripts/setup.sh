#!/usr/bin/env bash
# Installs every Debian package the build and the tests need (skipping what
# is already there), then configures ./build and builds the quorvel binary
# alone; scripts/test.sh builds the rest (tests, benchmarks, reference tools).
# Not root: the packages are installed through sudo, or, without sudo, the
# script prints the apt-get line to run as root and stops.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # build
  g++ cmake ninja-build pkg-config
  # libraries the product links
  libyaml-dev nlohmann-json3-dev libcli11-dev libboost-dev libre2-dev
  libtomlplusplus-dev libutf8proc-dev
  # tests and benchmarks (cpp-httplib is their HTTP client only)
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  # reference tools used only by tests and benchmarks
  golang-go golang-golang-x-tools golang-gopkg-yaml.v2-dev
  chromium scala wrk curl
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
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "missing packages: ${missing[*]}" >&2
      echo "run as root, then run this script again:" >&2
      echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
      exit 1
    fi
    as_root=(sudo)
  fi
  echo "installing: ${missing[*]}"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target quorvel
