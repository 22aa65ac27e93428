#!/usr/bin/env bash
# Generates everything the bundled design package examples/shop describes,
# one folder per stack under the output folder (default out/, or the folder
# given, which should end in "/"):
#   <out>go/shop/       the Go web service (skeleton, domain, services, HTTP)
#   <out>scala/shop/    the Scala actor service (every Scala generator)
#   <out>openapi/shop/  the OpenAPI document
# Each command is printed before it runs, followed by what it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-out/}
bin=${QUORVEL_BIN:-./build/quorvel}

# Generators never overwrite a file, and the Go domain generator appends its
# factory functions to the skeleton's factory files only when they do not
# declare them yet: a second run into the same folder would write nothing.
# Refuse it rather than seem to generate again.
for stack in go scala openapi; do
  if [ -e "${out}${stack}/shop" ]; then
    echo "${out}${stack}/shop exists from an earlier run; remove ${out} to generate again" >&2
    exit 1
  fi
done

run() {
  echo "\$ quorvel $*"
  "$bin" "$@"
}
design=(-e examples/ -n shop)
go=(gen "${design[@]}" -c "${out}go/")
scala=(gen "${design[@]}" -c "${out}scala/")

# Go: the skeleton first (it lays out the factory files the domain appends to),
# then per entity its domain model, application service and HTTP port.
run "${go[@]}" go-project --wf beego --pf pg --mf sarama
for vo in Address OrderLine; do
  run "${go[@]}" domain --mn "$vo" --mt valueObject
done
for name in customer order; do
  run "${go[@]}" domain --mn "$name" --mt entity --pf pg
  run "${go[@]}" service --sn "$name" --pn domain
  run "${go[@]}" http --rn "$name" --sfn domain
done

run gen "${design[@]}" -c "${out}openapi/" openapi

# Scala: per entity its entity and service behaviours, domain model, HTTP
# routes and read model.
for name in customer order; do
  run "${scala[@]}" akka-actor --at entityBehavior --an "$name" --pn "$name"
  run "${scala[@]}" akka-actor --at serviceBehavior --an "$name" --pn "$name"
  run "${scala[@]}" akka-domain --mn "$name"
  run "${scala[@]}" akka-http --rn "$name" --sfn "$name" --mn "$name"
  run "${scala[@]}" akka-read --mn "$name" --pf slick
done
