#!/usr/bin/env bash
# Builds every libFuzzer target under fuzz/ with clang and runs each for a
# bounded time (seconds per target: $1, default 60). Seeds, when a target has
# them, are in fuzz/<folder>/corpus. Any crash, hang or sanitizer report fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ -d fuzz ] || { echo "no fuzz targets"; exit 0; }
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DQUORVEL_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=$(find fuzz -name CMakeLists.txt -printf '%h\n' | sort | sed 's#^fuzz/##; s#/#_#g; s#^#fuzz_#')
[ -n "$targets" ] || { echo "no fuzz targets"; exit 0; }
cmake --build build-fuzz --target $targets
for t in $targets; do
  dir=fuzz/${t#fuzz_}; dir=${dir//_//}
  work=$(mktemp -d)
  [ -d "$dir/corpus" ] && cp -r "$dir/corpus/." "$work/"
  echo "fuzzing $t for ${seconds}s"
  ./build-fuzz/$t -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$work" 2>&1 | tail -n 15
  rm -rf "$work"
done
