#!/usr/bin/env bash
# Builds every libFuzzer target under fuzz/ with clang and runs each for a
# bounded time (seconds per target: $1, default 60). Seeds, when a target has
# them, are in fuzz/<folder>/corpus. Any crash, hang or sanitizer report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ -d fuzz ] || { echo "no fuzz targets"; exit 0; }
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DQUORVEL_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_TESTS=OFF >/dev/null
dirs=$(find fuzz -name CMakeLists.txt -printf '%h\n' | sort)
[ -n "$dirs" ] || { echo "no fuzz targets"; exit 0; }
targets=""
for d in $dirs; do rel=${d#fuzz/}; targets="$targets fuzz_${rel//\//_}"; done
cmake --build build-fuzz --target $targets
for d in $dirs; do
  rel=${d#fuzz/}; t=fuzz_${rel//\//_}
  work=$(mktemp -d)
  [ -d "$d/corpus" ] && cp -r "$d/corpus/." "$work/"
  echo "fuzzing $t for ${seconds}s"
  ./build-fuzz/$t -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$work" > "$work.log" 2>&1 || { tail -n 60 "$work.log"; exit 1; }
  tail -n 12 "$work.log"
  rm -rf "$work" "$work.log"
done
