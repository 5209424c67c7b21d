#!/usr/bin/env bash
# Runs under a display: plays a single-player game by sending keys to the window with xdotool,
# and saves two screenshots with F12: the heads-up display while playing, and the game-over
# screen once the game-over statistics are written. Then it clicks "Play Again" and waits for the
# new game to begin.
# With "revive" it takes the game-over screen's advert offer instead: the advert plays to its end,
# the player comes back, dies again, and the second game-over screen offers Play Again.
#   play_to_game_over.sh QUARROW PROFILE LOG [revive]
set -euo pipefail
quarrow=$1 profile=$2 log=$3 mode=${4:-play}
"$quarrow" --profile "$profile" --window-size 1280x720 --mute --quickplay --map 1 > "$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

. "$(dirname "$0")/window_lib.sh"

wait_for 60 "First frame"
wid=$(xdotool search --pid "$pid" | head -1)
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || xdotool windowfocus "$wid"
wait_for 60 "ready to start game"
# Walk a little each way, then stand and let the zombies come.
for key in w d s a; do
  xdotool keydown --window "$wid" "$key"; sleep 0.6; xdotool keyup --window "$wid" "$key"
done
screenshot 1
wait_for 240 "statistics written"
sleep 1
screenshot 2
# The game-over panel's middle button, in a 1280 x 720 window: Play Again, or the advert offer.
xdotool mousemove --window "$wid" 640 560 click 1
if [ "$mode" = revive ]; then
  wait_for 60 "The ad was successfully shown."
  wait_for 240 "statistics written" 2
  sleep 1
  screenshot 3
else
  wait_for 60 "ready to start game" 2
fi
