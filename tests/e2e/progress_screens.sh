#!/usr/bin/env bash
# Runs under a display: a player with a name and nothing else plays one short game (quick play,
# a frail player), leaves it for the menu from the game-over screen, and looks at the statistics
# (their chart of recent games), the leaderboard and the characters. Screenshots (F12):
# profile/screenshots/*-1.png the chart, *-2.png the leaderboard, *-3.png the characters.
#   progress_screens.sh QUARROW PROFILE LOG
set -euo pipefail
quarrow=$1 profile=$2 log=$3
"$quarrow" --profile "$profile" --window-size 1280x720 --mute --quickplay --map 1 > "$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

. "$(dirname "$0")/window_lib.sh"
press() {  # press KEY [TIMES]: held as a person holds it, since the menu reads keys once a frame
  for _ in $(seq 1 "${2:-1}"); do
    xdotool keydown --window "$wid" "$1"; sleep 0.15; xdotool keyup --window "$wid" "$1"; sleep 0.2
  done
}

wait_for 60 "First frame"
wid=$(xdotool search --pid "$pid" | head -1)
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || xdotool windowfocus "$wid"
wait_for 60 "ready to start game"
wait_for 240 "statistics written"
sleep 2
# The game-over panel's right button, in a 1280 x 720 window: Main Menu.
xdotool mousemove --window "$wid" 907 560 click 1
wait_for 60 "Statistics: 1 games played, 1 in the chart"
wait_for 30 "Leaderboard: own line"
sleep 1
press Down 2      # Play, Characters, Statistics
press Return
press Left        # round to the last tab: the recent games
sleep 1
screenshot 1
press Escape
press Down        # Leaderboard
press Return
sleep 1
screenshot 2
press Escape
press Up 2        # Characters
press Return
sleep 2
screenshot 3
