#!/usr/bin/env bash
# A whole headless three-minute match of autoplay (side A) against the CPU, timed as a process,
# with the wallet and the statistics it leaves behind. Frames step 1/60 s, as the window does on a
# 60 Hz display. Run twice: first with an empty picture cache (everything painted), then with
# the pictures the first run kept.
#   bench/match/autoplay_match.sh [path/to/pitchflick]
set -euo pipefail
bin="${1:-build/release/app/pitchflick}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat > "$work/match.script" <<'SCRIPT'
scene Game-v3-sc
wait 182
expect state match /gameIsFinished true
print state wallet
print state stats
print state match
SCRIPT

run() {
  local label="$1"
  rm -rf "$work/data"
  local start end
  start=$(date +%s.%N)
  "$bin" --headless --autoplay --data-dir "$work/data" --cache-dir "$work/cache" --fixed-dt 0.016666667 \
    --seed 7 --pref GameMode=0 --pref GameTime=2 --script "$work/match.script" 2>/dev/null | tail -3 > "$work/states.json"
  end=$(date +%s.%N)
  python3 - "$label" "$start" "$end" "$work/states.json" <<'PY'
import json, sys
label, start, end, path = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
wallet, stats, match = [json.loads(line) for line in open(path)]
wall = end - start
print(f"{label}: wall {wall:.2f} s for a 180 s match: {180 / wall:.0f}x real time (target 1000x)")
print(f"  score {match['playerGoals']}-{match['opponentGoals']}, shots A {match['playerShoots']} "
      f"passes A {match['playerPasses']}, shots B {match['opponentShoots']}")
print(f"  coin {wallet['coin']}, single-player played {stats['singlePlayerTotals']['gamePlayed']}")
PY
}

rm -rf "$work/cache"
run "empty picture cache"
run "warm picture cache"
