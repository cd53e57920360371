#!/usr/bin/env bash
# Menu start to a populated daily board with the embedded service: cold (a new data folder, so
# the service makes its database and the game registers) and warm (the same folder again).
# Usage: bench/cloud/menu_to_board.sh BUILD_DIR [RUNS]
set -euo pipefail
build="${1:-build/release}"
runs="${2:-5}"
game="$build/app/pitchflick"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat > "$work/script.txt" <<'SCRIPT'
scene Menu-sc
await state leaderboard /loading false 30
print state leaderboard
SCRIPT
measure() {
  local folder="$1" start end
  start=$(date +%s%N)
  out=$(SDL_VIDEODRIVER=dummy "$game" --headless --data-dir "$folder" --pref language2=en --pref rated=1 \
        --script "$work/script.txt" 2>/dev/null)
  end=$(date +%s%N)
  menu=$(printf '%s\n' "$out" | grep -o '"populatedAfterMs":[0-9-]*' | cut -d: -f2)
  echo "$menu $(( (end - start) / 1000000 ))"
}
printf '%-6s %-4s %22s %18s\n' kind run "menu to rows (ms)" "whole run (ms)"
for i in $(seq 1 "$runs"); do
  folder="$work/cold-$i"
  read -r menu whole < <(measure "$folder")
  printf '%-6s %-4s %22s %18s\n' cold "$i" "$menu" "$whole"
  read -r menu whole < <(measure "$folder")
  printf '%-6s %-4s %22s %18s\n' warm "$i" "$menu" "$whole"
done
