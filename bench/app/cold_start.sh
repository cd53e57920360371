#!/usr/bin/env bash
# Launch to the first menu frame in a window, for each renderer SDL offers here, on a private X
# server that listens on no network port. Each renderer gets a first start (new data folder,
# empty picture cache, half a second of menu as a first session would have at least) and then
# warm starts, launched straight into the menu; the game logs when
# its first frame was on screen, and the process is timed from outside as well (that includes its
# shutdown). The game counts from main(); "from exec" counts from just before the process is
# started, libraries loaded and linked included, read off the log line's time (to the millisecond).
# Starts are half a second apart: the X server is still busy with a client that has just left,
# and a start right after another measured some 30 ms slower. Run it as a normal user: the X
# library keeps no compiled compose table for root, which costs a start over 10 ms.
# A normal launch shows the one-second splash first: its first frame is reported too.
#   bench/app/cold_start.sh [path/to/pitchflick] [warm starts per renderer]
set -euo pipefail
bin="${1:-build/release/app/pitchflick}"
runs="${2:-5}"
command -v Xvfb >/dev/null || { echo "cold_start: needs Xvfb (Debian package xvfb)" >&2; exit 1; }
work="$(mktemp -d)"
xpid=""
cleanup() {
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 3> >(cat > "$work/display")
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 >/dev/null 2>&1 &
xpid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "cold_start: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"

start_once() {  # renderer, data folder, scene, frames -> "in-game-ms process-ms renderer-name from-exec-ms"
  local renderer="$1" data="$2" scene="$3" frames="$4" t0 t1
  sleep 0.5
  t0=$(date +%s%N)
  SDL_RENDER_DRIVER="$renderer" "$bin" --frames "$frames" --scene "$scene" --data-dir "$data" --cache-dir "$data/cache" \
    --pref adsConsent=none --pref language2=en >/dev/null 2>"$work/err" || true
  t1=$(date +%s%N)
  local log="$data/pitchflick.log"
  local shown used
  shown=$(grep -ho 'first frame ([^)]*) was on screen [0-9]* ms' "$log" 2>/dev/null | tail -1 | grep -o '[0-9]* ms' | grep -o '[0-9]*' || true)
  used=$(grep -ho 'with the [^ ]* renderer' "$log" 2>/dev/null | tail -1 | awk '{print $3}' || true)
  local line stamp fromExec="?"
  line=$(grep -h 'first frame ([^)]*) was on screen [0-9]* ms' "$log" 2>/dev/null | tail -1 || true)
  stamp=$(printf '%s' "$line" | sed -n 's/^\[\([^]]*\)\].*/\1/p')
  [ -n "$stamp" ] && fromExec=$(( $(date -d "$stamp" +%s%3N) - t0 / 1000000 ))
  echo "${shown:-?} $(( (t1 - t0) / 1000000 )) ${used:-?} ${fromExec}"
}

median() { sort -n | awk '{a[NR]=$1} END {if (NR) print a[int((NR+1)/2)]; else print "?"}'; }

for renderer in software opengl opengles2; do
  data="$work/data-$renderer"
  read -r first firstProc used _ < <(start_once "$renderer" "$data" Menu-sc 30)
  : > "$work/warm"
  for _ in $(seq "$runs"); do start_once "$renderer" "$data" Menu-sc 1 >> "$work/warm"; done
  read -r splash _ _ < <(start_once "$renderer" "$data" Init-sc 1)
  warm=$(awk '{print $1}' "$work/warm" | median)
  warmExec=$(awk '{print $4}' "$work/warm" | median)
  warmProc=$(awk '{print $2}' "$work/warm" | median)
  lo=$(awk '{print $1}' "$work/warm" | sort -n | head -1)
  hi=$(awk '{print $1}' "$work/warm" | sort -n | tail -1)
  echo "$renderer (drew with $used): first start ${first} ms to the menu (process ${firstProc} ms);" \
       "warm median ${warm} ms (${lo}-${hi}, process ${warmProc} ms, from exec ${warmExec} ms) - target 80 ms;" \
       "a normal launch's splash after ${splash} ms"
done
