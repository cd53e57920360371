#!/usr/bin/env bash
# Two headless copies of the game play short online matches against each other, autoplay on both
# sides, through a pitchflick-rooms on a free loopback port. Prints per match and in all: the
# messages and bytes per second each way while a shot plays out (the kicker's stream to the other
# device and back), and how far the other device's ball had drifted from the kicker's when the
# end-of-shot positions arrived.
#   bench/online/two_games.sh [BUILD_DIR] [MATCHES] [SECONDS]
set -euo pipefail
build="${1:-build/release}"
matches="${2:-3}"
seconds="${3:-60}"
game="$build/app/pitchflick"
rooms_bin="$build/server/rooms/pitchflick-rooms"
work="$(mktemp -d)"
rooms_pid=""
cleanup() {
  [ -n "$rooms_pid" ] && kill "$rooms_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

"$rooms_bin" --port 0 --http-port -1 > "$work/rooms.out" 2>&1 &
rooms_pid=$!
for _ in $(seq 100); do grep -q 'udp port' "$work/rooms.out" && break; sleep 0.05; done
port=$(grep -o 'udp port [0-9]*' "$work/rooms.out" | grep -o '[0-9]*$')

cat > "$work/play.txt" <<SCRIPT
scene Login-sc
tap btnLogin
await scene Game-v3-sc 40
autoplay on
await state match /resultRecorded true $((seconds + 30))
print state online
SCRIPT

run() {  # run WHO TEAM
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout $((seconds + 90)) "$game" --headless --realtime \
    --rooms "127.0.0.1:$port" --data-dir "$work/$1" --seed "$RANDOM" \
    --setting "onlineModeTimer=$seconds" --setting useFakeOpponent=0 \
    --pref "team-id=$2" --pref league-id=1 --pref GameMode=3 --pref IsOnline=1 \
    --script "$work/play.txt" 2>/dev/null | grep '"shots"' | tail -1 > "$work/$1.json"
}

for m in $(seq 1 "$matches"); do
  rm -rf "$work/host" "$work/guest"
  run host 5 &
  host_pid=$!
  sleep 1.5
  run guest 12
  wait "$host_pid"
  cp "$work/host.json" "$work/host-$m.json"
  cp "$work/guest.json" "$work/guest-$m.json"
  jq -r --arg m "$m" --slurpfile g "$work/guest.json" '
    def rate(t): "\(t.messagesSentPerSecond | floor) msg/s \(t.bytesSentPerSecond | floor) B/s out, \(t.messagesReceivedPerSecond | floor) msg/s \(t.bytesReceivedPerSecond | floor) B/s back";
    "match \($m): score \(.match.hostGoals)-\(.match.guestGoals) (guest sees \($g[0].match.hostGoals)-\($g[0].match.guestGoals)); " +
    "host shots \(.shots.own.seconds | floor) s: \(rate(.shots.own)); guest shots \($g[0].shots.own.seconds | floor) s: \(rate($g[0].shots.own)); " +
    "largest ball drift before the snapshot: host \(.match.maxSnapshotBallError), guest \($g[0].match.maxSnapshotBallError); " +
    "snapshots \(.match.snapshotsSent)/\($g[0].match.snapshotsApplied) and \($g[0].match.snapshotsSent)/\(.match.snapshotsApplied)"' \
    "$work/host.json"
done

# Over every match: the kicker's traffic during its shots, and the worst drift.
jq -s -r '
  def sum(f): map(f) | add;
  (map(.shots.own)) as $own |
  ($own | sum(.seconds)) as $s |
  "all \(length) sides: during shots the kicker sends \(($own | sum(.messagesSent)) / $s | floor) msg/s, \(($own | sum(.bytesSent)) / $s | floor) B/s and hears \(($own | sum(.messagesReceived)) / $s * 10 | floor / 10) msg/s, \(($own | sum(.bytesReceived)) / $s | floor) B/s back; " +
  "largest ball drift before an end-of-shot snapshot \(map(.match.maxSnapshotBallError) | max) world units over \(sum(.match.snapshotsApplied)) snapshots"' \
  "$work"/host-*.json "$work"/guest-*.json
