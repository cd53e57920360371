#!/usr/bin/env bash
# The flow of headless three-minute matches of the built-in player against the CPU: the time
# from a flick's release to the next turn, and the share of playing time the ball lies still,
# with quick turns off (the authored step) and on. A second binary, when given, is measured the
# same way with its defaults, for a before and after.
#   bench/match/turn_rhythm.sh [path/to/pitchflick] [matches] [path/to/other/pitchflick]
set -euo pipefail
bin="${1:-build/release/app/pitchflick}"
matches="${2:-10}"
other="${3:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'scene Game-v3-sc\nwait 182\nprint state rhythm\nprint state match\n' > "$work/match.script"

measure() {  # label binary extra-args...
  local label="$1" binary="$2"; shift 2
  for seed in $(seq 1 "$matches"); do
    "$binary" --headless --autoplay --data-dir "$work/d-$label-$seed" --cache-dir "$work/cache" --seed "$seed" \
      --pref GameMode=0 --pref GameTime=2 "$@" --script "$work/match.script" 2>/dev/null | tail -2 > "$work/$label-$seed.json" &
    if (( seed % 2 == 0 )); then wait; fi
  done
  wait
  python3 - "$work" "$label" "$matches" <<'PY'
import json, statistics, sys
work, label, matches = sys.argv[1], sys.argv[2], int(sys.argv[3])
medians, means, still, flicks = [], [], [], []
for seed in range(1, matches + 1):
    lines = open(f"{work}/{label}-{seed}.json").read().split("\n")
    rhythm = json.loads(lines[0])
    if "flicks" not in rhythm:
        print(f"{label}: no rhythm state (an older build)"); sys.exit(0)
    medians.append(rhythm["releaseToTurnMedian"]); means.append(rhythm["releaseToTurnMean"])
    still.append(rhythm["ballStillShare"]); flicks.append(rhythm["flicks"])
print(f"{label:12s}: release to turn median {statistics.median(medians):.2f} s (mean {statistics.mean(means):.2f}), "
      f"ball still {100 * statistics.mean(still):.0f}% of play, {statistics.mean(flicks):.1f} flicks a match")
PY
}

measure authored "$bin" --pref quickTurns=0
measure quick "$bin" --pref quickTurns=1
if [[ -n "$other" ]]; then measure other "$other"; fi
