#!/usr/bin/env bash
# The mutation check: makes each deliberate break listed in
# scripts/mutations.txt, one at a time, in a scratch copy of the tree,
# rebuilds incrementally, runs the tests and reports every break that no
# test catches. Too slow for CI; run it before closing a change that touches
# what the list covers. The list says how its entries are written.
#
#   scripts/mutate.sh [options]
#     --only WHAT     only the breaks whose id or area is WHAT (repeatable,
#                     or comma-separated: --only web,yaml/bool-words)
#     --keep          keep the scratch copy and its build for the next run
#                     (it is removed at the end otherwise)
#     --scratch DIR   the scratch folder (default $TMPDIR/quorvel-mutate);
#                     it must lie outside the repository
#     --list FILE     the list of breaks (default scripts/mutations.txt)
#     --check         only check that every break's text occurs exactly once
#                     in its file, without building anything
#     --jobs N        build and test jobs (default 3)
#
# A break survives when the tests named by its `tests:` regex pass; such a
# survivor is run against the rest of the suite too before it is reported,
# so "survived" always means that no test of the whole suite catches it. A
# test catches a break only by failing twice in a row, so that one failing
# now and then under load does not hide a survivor.
# The table ends the run; the exit status is 1 when a break survives that
# the list does not mark with `survives:`, or when a marked one is caught.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd -P)
list=$root/scripts/mutations.txt
scratch=${TMPDIR:-/tmp}/quorvel-mutate
keep=0
checkOnly=0
jobs=3
only=()

usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//' >&2; exit 2; }
while [ $# -gt 0 ]; do
  case $1 in
    --only) [ $# -ge 2 ] || usage; IFS=, read -r -a more <<<"$2"; only+=("${more[@]}"); shift 2 ;;
    --keep) keep=1; shift ;;
    --scratch) [ $# -ge 2 ] || usage; scratch=$2; shift 2 ;;
    --list) [ $# -ge 2 ] || usage; list=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2 ;;
    --check) checkOnly=1; shift ;;
    --jobs) [ $# -ge 2 ] || usage; jobs=$2; shift 2 ;;
    *) usage ;;
  esac
done

# Reads the list, checks it against a tree and applies one break: texts are
# compared byte for byte, without escapes or patterns.
read -r -d '' tool <<'PY' || true
import os, re, shutil, subprocess, sys

def parse(path):
    breaks, cur, sets = [], None, {}
    keys = ("file", "from", "to", "tests", "survives")
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            where = f"{path}:{n}"
            if line.startswith("#") or (cur is None and not line.strip()):
                continue
            m = re.fullmatch(r"@([a-z0-9-]+): (.+)", line)
            if m:
                sets[m.group(1)] = m.group(2)
                continue
            m = re.fullmatch(r"\[([a-z0-9-]+)/([a-z0-9.-]+)\]", line)
            if m:
                cur = {"id": m.group(0)[1:-1], "area": m.group(1), "line": where}
                breaks.append(cur)
                continue
            if not line.strip():
                continue
            m = re.fullmatch(r"([a-z]+):(?: (.*))?", line)
            if cur is None or not m or m.group(1) not in keys:
                sys.exit(f"{where}: expected [area/name] or one of {', '.join(keys)}: got {line!r}")
            if m.group(1) in cur:
                sys.exit(f"{where}: {m.group(1)} given twice for {cur['id']}")
            cur[m.group(1)] = m.group(2) or ""
    seen = set()
    for b in breaks:
        for k in ("file", "from", "to"):
            if k not in b:
                sys.exit(f"{b['line']}: {b['id']} has no {k}:")
        if not b["from"]:
            sys.exit(f"{b['line']}: {b['id']} has an empty from:")
        if b["from"] == b["to"]:
            sys.exit(f"{b['line']}: {b['id']} replaces its text by itself")
        if b["id"] in seen:
            sys.exit(f"{b['line']}: {b['id']} is listed twice")
        seen.add(b["id"])
        def named(m):
            if m.group(1) not in sets:
                sys.exit(f"{b['line']}: {b['id']} names the test set @{m.group(1)}, which no @{m.group(1)}: line defines")
            return sets[m.group(1)]
        if "tests" in b:
            b["tests"] = re.sub(r"@([a-z0-9-]+)", named, b["tests"])
    return breaks

def check(breaks, tree):
    bad = []
    for b in breaks:
        path = os.path.join(tree, b["file"])
        try:
            text = open(path, encoding="utf-8").read()
        except OSError as e:
            bad.append(f"{b['line']}: {b['id']}: {e.strerror}: {b['file']}")
            continue
        count = text.count(b["from"])
        if count != 1:
            bad.append(f"{b['line']}: {b['id']}: its text occurs {count} times in {b['file']}, not once: {b['from']!r}")
    return bad

def main():
    cmd, path = sys.argv[1], sys.argv[2]
    breaks = parse(path) if cmd != "sync" else []
    if cmd == "check":
        bad = check(breaks, sys.argv[3])
        for line in bad:
            print(line, file=sys.stderr)
        if bad:
            sys.exit(f"{len(bad)} of {len(breaks)} breaks no longer fit the tree: refresh them in {path}")
    elif cmd == "select":
        wanted = sys.argv[3:]
        unknown = [w for w in wanted if not any(w in (b["id"], b["area"]) for b in breaks)]
        if unknown:
            sys.exit(f"no break or area named {', '.join(unknown)} in {path}")
        for b in breaks:
            if wanted and b["id"] not in wanted and b["area"] not in wanted:
                continue
            print("\x1f".join([b["id"], b["area"], b["file"], b.get("tests", ""), b.get("survives", "")]))
    elif cmd == "apply":
        tree, id = sys.argv[3], sys.argv[4]
        b = next(b for b in breaks if b["id"] == id)
        bad = check([b], tree)
        if bad:
            sys.exit(bad[0])
        full = os.path.join(tree, b["file"])
        text = open(full, encoding="utf-8").read()
        with open(full, "w", encoding="utf-8") as f:
            f.write(text.replace(b["from"], b["to"], 1))
    elif cmd == "sync":
        # Copies the files git knows of (committed or not, ignored ones
        # left out) whose content differs; a copied file gets a fresh time,
        # so the build sees it changed. Files gone from the source go.
        src, dst = sys.argv[2], sys.argv[3]
        out = subprocess.run(["git", "-C", src, "ls-files", "-z", "-co", "--exclude-standard"],
                             check=True, capture_output=True).stdout
        files = {p for p in out.decode().split("\0") if p and os.path.isfile(os.path.join(src, p))}
        copied = 0
        for p in sorted(files):
            a, b = os.path.join(src, p), os.path.join(dst, p)
            if os.path.isfile(b) and open(a, "rb").read() == open(b, "rb").read():
                continue
            os.makedirs(os.path.dirname(b), exist_ok=True)
            shutil.copyfile(a, b)
            shutil.copymode(a, b)
            copied += 1
        for d, _, names in os.walk(dst):
            for n in names:
                p = os.path.relpath(os.path.join(d, n), dst)
                if p not in files:
                    os.remove(os.path.join(dst, p))
        print(copied)

main()
PY
mut() { python3 -c "$tool" "$@"; }

# Bash reads a script while it runs it: what follows is one block, read
# whole before it starts, so that editing this file during a run cannot
# break the run.
{
# The list must fit the tree before anything else: a text edited away would
# otherwise make its break silently test nothing.
mut check "$list" "$root"
if [ "$checkOnly" = 1 ]; then
  echo "every break of $(basename "$list") fits the tree"
  exit 0
fi
mapfile -t selected < <(mut select "$list" "${only[@]}")
[ ${#selected[@]} -gt 0 ] || { echo "no break selected" >&2; exit 2; }

scratch=$(realpath -m "$scratch")
case $scratch/ in
  "$root"/*) echo "the scratch folder $scratch lies inside the repository" >&2; exit 2 ;;
esac
mkdir -p "$scratch"
# The script deletes what it finds in its scratch folder: it takes only an
# empty folder or one that an earlier run marked as its own.
if [ ! -f "$scratch/.quorvel-mutate" ] && [ -n "$(ls -A "$scratch")" ]; then
  echo "the scratch folder $scratch holds files of its own; name an empty or new one" >&2
  exit 2
fi
touch "$scratch/.quorvel-mutate"
tree=$scratch/tree
build=$scratch/build
logs=$scratch/logs
mkdir -p "$tree" "$logs"
started=$(date +%s)

# A break that an interrupted run left in place goes back with the copy; its
# file is then touched so that the build compiles it again.
copied=$(mut sync "$root" "$tree")
if [ -f "$scratch/applied" ]; then
  touch "$tree/$(cat "$scratch/applied")"
  rm -f "$scratch/applied"
fi
echo "scratch copy: $tree ($copied files copied)"

applied=""
restore() {
  if [ -n "$applied" ]; then
    cp "$scratch/original" "$tree/$applied"
    rm -f "$scratch/applied"
    applied=""
  fi
}
finish() {
  restore
  if [ "$keep" = 0 ]; then
    rm -rf "$tree" "$build" "$logs" "$scratch/original" "$scratch/.quorvel-mutate"
    rmdir "$scratch" 2>/dev/null || true
  fi
}
trap finish EXIT
trap 'exit 130' INT TERM

if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  cmake -S "$tree" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >"$logs/configure.log" 2>&1 ||
    { tail -n 40 "$logs/configure.log"; echo "configuring the scratch copy failed" >&2; exit 1; }
fi
echo "building the unbroken tree"
cmake --build "$build" -j"$jobs" >"$logs/build.log" 2>&1 ||
  { tail -n 40 "$logs/build.log"; echo "the unbroken tree does not build" >&2; exit 1; }

export QUORVEL_REQUIRE_ORACLES=1
# A test fails only when it fails twice running: a test that fails now and
# then under load would otherwise count as catching a break it cannot see.
tests() {
  ctest --test-dir "$build" -j"$jobs" --timeout "${QUORVEL_MUTATE_TIMEOUT:-300}" --repeat until-pass:2 "$@"
}
# The tests that failed, from ctest's summary: the first three and a count.
failed() {
  sed -n '/The following tests FAILED:/,$p' "$1" | sed -n 's/^[[:space:]]*[0-9]\{1,\} - \(.*\) ([^()]*)$/\1/p' |
    awk 'NR <= 3 { out = out (NR > 1 ? ", " : "") $0 } END { if (NR > 3) out = out " +" NR - 3; print out }'
}

# Every regex names tests, and the unbroken tree passes all of them: a red
# suite, or a regex that matches nothing, cannot judge a break.
for row in "${selected[@]}"; do
  IFS=$'\x1f' read -r id area file regex survives <<<"$row"
  [ -n "$regex" ] || continue
  n=$(ctest --test-dir "$build" -N -R "$regex" | sed -n 's/^Total Tests: //p')
  [ "${n:-0}" -gt 0 ] || { echo "$id: its tests regex $regex matches no test" >&2; exit 1; }
done
echo "running the whole suite on the unbroken tree"
tests >"$logs/baseline.log" 2>&1 ||
  { echo "the unbroken tree fails: $(failed "$logs/baseline.log") (see $logs/baseline.log)" >&2; exit 1; }

rows=()
bad=0
for row in "${selected[@]}"; do
  IFS=$'\x1f' read -r id area file regex survives <<<"$row"
  log=$logs/${id//\//_}.log
  t0=$(date +%s)
  cp "$tree/$file" "$scratch/original"
  echo "$file" >"$scratch/applied"
  applied=$file
  mut apply "$list" "$tree" "$id"
  result=survived
  by=""
  if ! cmake --build "$build" -j"$jobs" >"$log" 2>&1; then
    result=caught
    by=compile
  elif ! tests ${regex:+-R "$regex"} --stop-on-failure >>"$log" 2>&1; then
    result=caught
    by=$(failed "$log")
  elif [ -n "$regex" ] && ! tests -E "$regex" --stop-on-failure >>"$log" 2>&1; then
    result=caught
    by="$(failed "$log") (outside its regex)"
  fi
  restore
  if [ "$result" = survived ]; then
    if [ -n "$survives" ]; then
      result=expected
      by=$survives
    else
      bad=1
    fi
  elif [ -n "$survives" ]; then
    result=caught!
    by="$by; marked to survive: drop its survives: line"
    bad=1
  fi
  printf '%-40s %-9s %4ss %s\n' "$id" "$result" "$(($(date +%s) - t0))" "$by"
  rows+=("$id"$'\x1f'"$area"$'\x1f'"$file"$'\x1f'"$result"$'\x1f'"$by")
done

echo
{
  printf '| break | area | file | result | by, or why no test can see it |\n|---|---|---|---|---|\n'
  for row in "${rows[@]}"; do
    IFS=$'\x1f' read -r id area file result by <<<"$row"
    printf '| %s | %s | %s | %s | %s |\n' "$id" "$area" "$file" "$result" "$by"
  done
  echo
  printf '| area | breaks | caught | survived, expected | survived |\n|---|---|---|---|---|\n'
  for row in "${rows[@]}"; do IFS=$'\x1f' read -r id area file result by <<<"$row"; echo "$area $result"; done |
    awk '{ n[$1]++; if ($2 ~ /^caught/) c[$1]++; else if ($2 == "expected") e[$1]++; else s[$1]++; if (!($1 in seen)) { seen[$1]; order[++k] = $1 } }
         END { for (i = 1; i <= k; i++) { a = order[i]; printf "| %s | %d | %d | %d | %d |\n", a, n[a], c[a], e[a], s[a]; N += n[a]; C += c[a]; E += e[a]; S += s[a] }
               printf "| all | %d | %d | %d | %d |\n", N, C, E, S }'
  echo
  echo "mutation run: $(( ($(date +%s) - started) / 60 )) min $(( ($(date +%s) - started) % 60 )) s, load $(cut -d' ' -f1-3 /proc/loadavg)"
} | tee "$logs/table.md"
if [ "$keep" = 1 ]; then echo "logs and table: $logs"; fi
exit "$bad"
}
