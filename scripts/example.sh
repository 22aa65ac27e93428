#!/usr/bin/env bash
# Generates from the bundled example design package (examples/shop) into
# out/shop with every generator that reads a design.
set -euo pipefail
cd "$(dirname "$0")/.."
q=./build/quorvel
gen=("$q" gen -e examples/ -c out/ -n shop)
"${gen[@]}" openapi
"${gen[@]}" akka-actor --pn order --an entityBehavior
"${gen[@]}" akka-actor --pn customer --an serviceBehavior
