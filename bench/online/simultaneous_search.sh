#!/usr/bin/env bash
# Many headless copies of the game look for a random opponent at the same moment (each lobby
# joins by itself a fixed time after reaching the service, and the copies start together)
# through one pitchflick-rooms on a free loopback port. Prints how far apart the searches
# started, how long each copy took to be paired, and how many were paired in all.
#   bench/online/simultaneous_search.sh [BUILD_DIR] [GAMES]
set -euo pipefail
build="${1:-build/release}"
games="${2:-20}"
game="$build/app/pitchflick"
rooms_bin="$build/server/rooms/pitchflick-rooms"
work="$(mktemp -d)"
rooms_pid=""
cleanup() {
  [ -n "$rooms_pid" ] && kill "$rooms_pid" 2>/dev/null || true
  if [ -n "${KEEP:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

"$rooms_bin" --port 0 --http-port -1 --max-per-address 0 > "$work/rooms.out" 2>&1 &
rooms_pid=$!
for _ in $(seq 100); do grep -q 'udp port' "$work/rooms.out" && break; sleep 0.05; done
port=$(grep -o 'udp port [0-9]*' "$work/rooms.out" | grep -o '[0-9]*$')

# Held a moment after pairing, so the partner sees the pairing too before this copy leaves.
cat > "$work/search.txt" <<SCRIPT
scene Login-sc
await state matchmaking /paired true 20
wait 1
SCRIPT

pids=()
for i in $(seq 1 "$games"); do
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 "$game" --headless --realtime \
    --rooms "127.0.0.1:$port" --data-dir "$work/g$i" --seed "$i" --setting useFakeOpponent=0 \
    --pref GameMode=3 --pref IsOnline=1 --script "$work/search.txt" > "$work/g$i.out" 2>&1 &
  pids+=($!)
done
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=$((failed + 1)); done

# Log times are [HH:MM:SS.mmm]; seconds of the day.
secs() { sed -E 's/^\[([0-9]+):([0-9]+):([0-9.]+)\].*/\1 \2 \3/' | awk '{ printf "%.3f\n", $1 * 3600 + $2 * 60 + $3 }'; }
starts=() ; took=() ; paired=0
for i in $(seq 1 "$games"); do
  s=$(grep -m1 'Searching for a random opponent' "$work/g$i.out" | secs || true)
  e=$(grep 'Paired with' "$work/g$i.out" | tail -1 | secs || true)
  [ -n "$s" ] && starts+=("$s")
  if [ -n "$s" ] && [ -n "$e" ]; then
    paired=$((paired + 1))
    took+=("$(echo "$e - $s" | bc)")
  fi
done
spread=$(printf '%s\n' "${starts[@]}" | sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { printf "%.0f", (hi - lo) * 1000 }')
stats=$(printf '%s\n' "${took[@]}" | sort -n | awk '{ a[NR] = $1 } END { if (NR) printf "median %.2f s, worst %.2f s", a[int((NR + 1) / 2)], a[NR]; else printf "none" }')
moves=$(grep -c 'event=room_moved' "$work/rooms.out" || true)
echo "$games games, searches started within $spread ms: $paired paired ($stats from search to pairing), $moves moves to an older room, $failed scripts failed"
