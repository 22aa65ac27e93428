#!/usr/bin/env bash
# Generates from the bundled example design package (examples/shop) into
# out/shop (or into the folder given, which should end in "/") with every
# generator that reads a design.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-out/}
gen=("${QUORVEL_BIN:-./build/quorvel}" gen -e examples/ -c "$out" -n shop)
"${gen[@]}" go-project --wf beego --pf pg --mf sarama
"${gen[@]}" domain --mn Order --mt entity --pf pg
"${gen[@]}" service --sn Customer --pn domain
"${gen[@]}" http --sfn domain --rn customer
"${gen[@]}" http --sfn domain --rn order
"${gen[@]}" openapi
"${gen[@]}" akka-actor --at entityBehavior --an Order --pn order
"${gen[@]}" akka-actor --at serviceBehavior --an Customer --pn customer
"${gen[@]}" akka-domain --mn Order
"${gen[@]}" akka-http --sfn order --rn order --mn Order
"${gen[@]}" akka-read --mn Order --pf slick
