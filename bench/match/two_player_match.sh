#!/usr/bin/env bash
# A whole headless two-player match of three minutes with a flick every turn, timed as a process.
#   bench/match/two_player_match.sh [path/to/pitchflick]
set -euo pipefail
bin="${1:-build/release/app/pitchflick}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

{
  echo "scene Game-v3-sc"
  # Side A and side B take turns; each flick plays out for five seconds before the turn passes,
  # so a flick every 5.6 s lands just after the other side's turn opens.
  echo "wait 1.2"
  for i in $(seq 1 17); do
    unit=$(( (i % 4) + 2 ))
    echo "drag PlayerUnit-$unit -2.$(( i % 9 )) 0.$(( i % 7 )) 0.2"
    echo "wait 5.3"
    echo "drag Player2Unit-$unit 2.$(( (i + 3) % 9 )) -0.$(( i % 5 )) 0.2"
    echo "wait 5.3"
  done
  echo "wait 10"
  echo "expect state match /gameIsFinished true"
  echo "print state match"
} > "$work/match.script"

start=$(date +%s.%N)
"$bin" --headless --data-dir "$work/data" --seed 7 --pref GameMode=1 --pref GameTime=2 \
  --script "$work/match.script" 2>/dev/null | tail -1 > "$work/state.json"
end=$(date +%s.%N)

python3 - "$start" "$end" "$work/state.json" <<'PY'
import json, sys
start, end, path = float(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
state = json.load(open(path))
wall = end - start
print(f"wall {wall:.2f} s for a 180 s match: {180 / wall:.0f}x real time")
print(f"score {state['playerGoals']}-{state['opponentGoals']}, shots A {state['playerShoots']} "
      f"passes A {state['playerPasses']}, shots B {state['opponentShoots']} passes B {state['opponentPasses']}")
PY
