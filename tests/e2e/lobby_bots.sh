#!/usr/bin/env bash
# Runs under a display: Ann hosts a session in the window through a relay of her own on a free
# loopback port and fills two places with "+ Add bot"; a headless player (Bob) joins. Her lobby
# shows the four of them, each bot in a costume of its own; she removes Bot 2 and leaves, and
# every bot process ends with her lobby. The lobby's log lines and a screenshot (F12) are checked.
#   lobby_bots.sh QUARROW TOOL WORK
set -euo pipefail
quarrow=$1 tool=$2 work=$3
relay_bin=$(dirname "$quarrow")/quarrow-relay
. "$(dirname "$0")/lobby_lib.sh"

mkdir -p "$work/Ann" "$work/bots"
"$tool" set-string "$work/Ann" username "Ann"
"$tool" set-string "$work/Ann" relayAddress "127.0.0.1:$port"
export QUARROW_BOT_LOGS="$work/bots"

"$quarrow" --profile "$work/Ann" --window-size 1280x720 --mute > "$work/Ann.log" 2>&1 &
pids+=($!)
pid_Ann=$!
wait_for "$work/Ann.log" 60 "First frame"
wid=$(xdotool search --pid "$pid_Ann" | head -1)
sleep 1
click() {  # click X Y, in pixels of the 1280 x 720 window
  xdotool mousemove --window "$wid" "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.25
  xdotool mouseup 1
  sleep 0.4
}

# Play, Online, Host a Session, the name, Host; the host's hint: Got it.
click 240 285
wait_for "$work/Ann.log" 20 "The play menu shows its first page"
click 640 413
wait_for "$work/Ann.log" 20 "The play menu shows its online page"
click 640 333
wait_for "$work/Ann.log" 20 "The play menu shows its session name page"
xdotool type --delay 80 --window "$wid" "Friday"
sleep 0.5
click 740 453
wait_for "$work/Ann.log" 20 "The lobby shows .*players Ann (Kratman)"
click 640 447

# "+ Add bot" on the first open place, then (once Bot 1 is in) on the next.
click 554 317
wait_for "$work/Ann.log" 60 "The lobby shows .*players Ann (Kratman), Bot 1 ("
click 554 429
wait_for "$work/Ann.log" 60 "The lobby shows .*players Ann (Kratman), Bot 1 (.*), Bot 2 ("
"$quarrow" --headless --bot --relay "127.0.0.1:$port" --join Friday --name Bob --costume 8 \
  > "$work/Bob.out" 2> "$work/Bob.log" &
pids+=($!)
pid_Bob=$!
wait_for "$work/Ann.log" 60 "The lobby shows .*players Ann (Kratman), Bot 1 (.*), Bot 2 (.*), Bob (Lumberjack)"
line=$(grep "The lobby shows .*Bob (Lumberjack)" "$work/Ann.log" | tail -1)
one=$(sed 's/.*Bot 1 (\([^)]*\)).*/\1/' <<< "$line")
two=$(sed 's/.*Bot 2 (\([^)]*\)).*/\1/' <<< "$line")
[ "$one" != "$two" ] && [ "$one" != Kratman ] && [ "$two" != Kratman ] && [ "$two" != Lumberjack ] ||
  fail "the bots should wear costumes of their own: $line"
grep -q "can start" <<< "$line" || fail "a full lobby should start: $line"
wait_for "$work/Bob.log" 30 "The roster: Ann (Kratman), Bot 1 (.*), Bot 2 (.*), Bob (Lumberjack)"
sleep 2
xdotool key --window "$wid" F12
wait_for "$work/Ann.log" 20 "Screenshot written to"
full=$(grep -o "Screenshot written to .*png" "$work/Ann.log" | tail -1 | sed 's/Screenshot written to //')
[ -n "${QUARROW_E2E_SHOTS:-}" ] && cp "$full" "$QUARROW_E2E_SHOTS/lobby_bots.png"
# The host's Start, orange: four players can start.
"$tool" colour "$full" 800 615 240 45 F09A2A 45 0.3

bots=$(grep -o "process [0-9]*" "$work/Ann.log" | cut -d' ' -f2)
[ "$(wc -w <<< "$bots")" -eq 2 ] || fail "two bot processes expected, not: $bots"
# Remove on Bot 2's entry (the third): it leaves the roster, Bob moves up.
click 580 429
wait_for "$work/Ann.log" 30 "The lobby shows .*players Ann (Kratman), Bot 1 ([^)]*), Bob (Lumberjack)"
# Ann leaves her lobby: every bot process ends (none is left behind), and so does Bob's session.
click 361 640
wait_for "$work/Ann.log" 20 "The play menu shows its online page" 2
end=$((SECONDS + 15))
for b in $bots; do
  while kill -0 "$b" 2>/dev/null && [ "$(awk '{print $3}' "/proc/$b/stat" 2>/dev/null)" != Z ]; do
    [ $SECONDS -lt $end ] || fail "bot process $b still runs after the host left"
    sleep 0.2
  done
done
wait "$pid_Bob" 2>/dev/null && fail "Bob should have been told the host left" || true
grep -q "The host left the game" "$work/Bob.log" || fail "Bob was not told the host left"
