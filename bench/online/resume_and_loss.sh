#!/usr/bin/env bash
# Online play on a bad network, measured with two headless copies of the game (autoplay on both
# sides), a pitchflick-rooms and one loopback relay (tests' udp_relay) in front of each game:
#  1. resume: on a link of 40-60 ms each way and 1% loss, the guest's is cut CUTS times
#     (CUT_SECONDS each, long enough for the service to drop it) during one long match; for each
#     cut, the time from the link's return to play going on (the resume state in place on the
#     other device). Median and worst.
#  2. traffic: one match of SECONDS at 1% and at 5% loss (40-60 ms each way): datagrams and bytes
#     through both relays per match and per second, the relays' own p99 lateness and the
#     service's relay latency p99.
#   bench/online/resume_and_loss.sh [BUILD_DIR] [CUTS] [CUT_SECONDS] [SECONDS]   (KEEP=1 keeps the logs)
set -euo pipefail
build="${1:-build}"
cuts="${2:-20}"
cut_seconds="${3:-6}"
seconds="${4:-60}"
game="$build/app/pitchflick"
rooms_bin="$build/server/rooms/pitchflick-rooms"
relay_bin="$build/tests/udp_relay"
work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  if [ -n "${KEEP:-}" ]; then echo "kept $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
export TZ=UTC SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

await_text() {  # FILE REGEX [TRIES of 0.05 s]
  for _ in $(seq "${3:-200}"); do
    grep -qE "$2" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  echo "no '$2' in $1" >&2
  exit 1
}
await_number() {  # FILE REGEX -> the number ending the first match
  await_text "$1" "$2"
  grep -oE "$2" "$1" | head -1 | grep -oE '[0-9]+$'
}

start_rooms() {  # -> sets rooms_port, http_port
  "$rooms_bin" --port 0 --http-port 0 --peer-timeout-ms 3000 --rejoin-grace-ms 20000 > "$work/rooms.out" 2>&1 &
  pids+=($!)
  rooms_port=$(await_number "$work/rooms.out" 'udp port [0-9]+')
  http_port=$(await_number "$work/rooms.out" 'http port [0-9]+')
}

start_relay() {  # NAME ARGS... -> sets relay_port; the pid goes to NAME.pid
  local name=$1; shift
  "$relay_bin" --upstream "$rooms_port" --max-seconds 900 "$@" > "$work/$name.out" 2>&1 &
  pids+=($!)
  echo "$!" > "$work/$name.pid"
  relay_port=$(await_number "$work/$name.out" 'relay port [0-9]+')
}

play() {  # WHO PORT TEAM CLOCK -> sets player_pid
  cat > "$work/$1.txt" <<SCRIPT
scene Login-sc
tap btnLogin
await scene Game-v3-sc 40
autoplay on
await state match /gameIsFinished true 900
print state online
SCRIPT
  timeout 900 "$game" --headless --realtime --rooms "127.0.0.1:$2" --data-dir "$work/$1" --seed "$RANDOM" \
    --setting "onlineModeTimer=$4" --setting useFakeOpponent=0 \
    --pref "team-id=$3" --pref league-id=1 --pref GameMode=3 --pref IsOnline=1 \
    --script "$work/$1.txt" > "$work/$1.out" 2>&1 &
  player_pid=$!
  pids+=($!)
}

seconds_of_day() {  # [HH:MM:SS.mmm] lines -> seconds
  sed -E 's/^\[([0-9]+):([0-9]+):([0-9.]+)\].*/\1 \2 \3/' | awk '{ printf "%.3f\n", $1*3600 + $2*60 + $3 }'
}

# ---- 1. resume after cuts
start_rooms
start_relay host-relay --delay-ms 40 60 --loss 0.01 --seed 3; host_relay=$relay_port
start_relay guest-relay --delay-ms 40 60 --loss 0.01 --seed 4 --cut-seconds "$cut_seconds"; guest_relay=$relay_port
play host "$host_relay" 5 3600; host=$player_pid
sleep 1.5
play guest "$guest_relay" 12 3600; guest=$player_pid
await_text "$work/guest.out" 'Loading scene Game-v3-sc' 800
sleep 4
for i in $(seq "$cuts"); do
  kill -USR1 "$(cat "$work/guest-relay.pid")"
  sleep "$cut_seconds"
  sleep 7
done
kill "$host" "$guest" 2>/dev/null || true
wait "$host" "$guest" 2>/dev/null || true
grep -oE 'link back at [0-9.]+ wall [0-9.]+' "$work/guest-relay.out" | awk '{ print $NF }' |
  while read -r epoch; do date -u -d "@$epoch" +%H:%M:%S.%3N; done |
  sed -E 's/^/[/; s/$/]/' | seconds_of_day > "$work/back.txt"
cat "$work/host.out" "$work/guest.out" | grep 'Play goes on at' | seconds_of_day | sort -n > "$work/resumed.txt"
awk 'NR==FNR { r[++n] = $1; next } { for (i = 1; i <= n; ++i) if (r[i] >= $1) { print r[i] - $1; break } }' \
  "$work/resumed.txt" "$work/back.txt" | sort -n > "$work/resume_times.txt"
count=$(wc -l < "$work/resume_times.txt")
echo "resume after a ${cut_seconds} s cut (40-60 ms, 1% loss): $count of $cuts cuts resumed;" \
  "median $(awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }' "$work/resume_times.txt") s," \
  "worst $(tail -1 "$work/resume_times.txt") s from the link's return"
echo "  forfeits: $(grep -c 'seat_expired' "$work/rooms.out" || true); restores: $(grep -c 'player_back' "$work/rooms.out" || true) seats taken back"
for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
pids=()
sleep 0.5

# ---- 2. traffic at 1% and 5% loss
for loss in 0.01 0.05; do
  rm -rf "$work/host" "$work/guest"
  start_rooms
  start_relay host-relay --delay-ms 40 60 --loss "$loss" --seed 1; host_relay=$relay_port
  start_relay guest-relay --delay-ms 40 60 --loss "$loss" --seed 2; guest_relay=$relay_port
  play host "$host_relay" 5 "$seconds"; host=$player_pid
  sleep 1.5
  play guest "$guest_relay" 12 "$seconds"; guest=$player_pid
  wait "$host" "$guest" || true
  p99=$(curl -s "http://127.0.0.1:$http_port/metrics" | grep 'relay_latency_seconds{quantile="0.99"}' | awk '{ print $2 }')
  kill -TERM "$(cat "$work/host-relay.pid")" "$(cat "$work/guest-relay.pid")"
  sleep 0.3
  h=$(grep '"relay"' "$work/host-relay.out" | tail -1)
  g=$(grep '"relay"' "$work/guest-relay.out" | tail -1)
  score=$(grep '"shots"' "$work/host.out" | tail -1 | jq -r '"\(.match.hostGoals)-\(.match.guestGoals)"')
  gscore=$(grep '"shots"' "$work/guest.out" | tail -1 | jq -r '"\(.match.hostGoals)-\(.match.guestGoals)"')
  jq -rn --argjson h "$h" --argjson g "$g" --arg loss "$loss" --arg p99 "$p99" --arg s "$score" --arg gs "$gscore" '
    ($h.relay.bytesUp + $h.relay.bytesDown + $g.relay.bytesUp + $g.relay.bytesDown) as $bytes |
    ($h.relay.datagramsUp + $h.relay.datagramsDown + $g.relay.datagramsUp + $g.relay.datagramsDown) as $dg |
    ([$h.relay.seconds, $g.relay.seconds] | min) as $t |
    "loss \($loss | tonumber * 100)%: score \($s) (guest sees \($gs)); per match \($dg) datagrams, \($bytes / 1024 | floor) KiB; " +
    "per second \($dg / $t | floor) datagrams, \($bytes / $t / 1024 * 10 | floor / 10) KiB/s (both players, both ways, \($t | floor) s); " +
    "dropped \($h.relay.dropped + $g.relay.dropped); relay lateness p99 \([$h.relay.p99LatenessMs, $g.relay.p99LatenessMs] | max) ms; " +
    "service relay p99 \(($p99 | tonumber) * 1000) ms"'
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  pids=()
  sleep 0.5
done
