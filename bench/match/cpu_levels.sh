#!/usr/bin/env bash
# The built-in player (side A) against each CPU level: 20 seeded three-minute headless matches a
# level, and the mean goal difference per match from side A's view. Stronger levels must come out
# lower. Also the Expert's planning: candidates tried per kick and the time a kick's plan takes.
#   bench/match/cpu_levels.sh [path/to/pitchflick] [matches per level]
set -euo pipefail
bin="${1:-build/release/app/pitchflick}"
matches="${2:-20}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'scene Game-v3-sc\nwait 182\nexpect state match /gameIsFinished true\nprint state match\n' > "$work/match.script"

play() {  # level seed
  local dir="$work/d$1-$2"
  "$bin" --headless --autoplay --data-dir "$dir" --cache-dir "$work/cache" --seed "$2" --pref GameMode=0 \
    --pref GameTime=2 --pref difficulty="$1" --script "$work/match.script" 2>/dev/null | tail -1 > "$work/r$1-$2.json"
  cp "$dir"/*.log "$work/log$1-$2.txt" 2>/dev/null || true
}

for level in 2 1 0 3; do
  for seed in $(seq 1 "$matches"); do
    play "$level" "$seed" &
    # Two at a time: the bench is about outcomes, not speed.
    if (( seed % 2 == 0 )); then wait; fi
  done
  wait
done

python3 - "$work" "$matches" <<'PY'
import json, re, sys, glob, statistics
work, matches = sys.argv[1], int(sys.argv[2])
names = {2: "Beginner", 1: "Easy", 0: "Normal", 3: "Expert"}
for level in (2, 1, 0, 3):
    diffs, forA, forB = [], 0, 0
    for seed in range(1, matches + 1):
        m = json.load(open(f"{work}/r{level}-{seed}.json"))
        diffs.append(m["playerGoals"] - m["opponentGoals"])
        forA += m["playerGoals"]; forB += m["opponentGoals"]
    print(f"{names[level]:9s} (stored {level}): mean goal difference {statistics.mean(diffs):+.2f} "
          f"(A {forA} - B {forB} in {matches} matches)")
tries = []
for path in glob.glob(f"{work}/log3-*.txt"):
    tries += [int(t) for t in re.findall(r"plans its shot from (\d+) tries", open(path, errors="replace").read())]
if tries:
    print(f"Expert kicks planned: {len(tries)}, candidates per kick: {statistics.mean(tries):.0f}")
PY
