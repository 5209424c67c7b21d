#!/usr/bin/env bash
# Runs under a display: the game with no flags on a fresh profile opens the menu, which asks for a
# name. It types one with xdotool and presses Return; the menu comes back greeting the player.
# Screenshots (F12) of both: profile/screenshots/*-1.png (the question), *-2.png (the greeting).
#   menu_name.sh QUARROW PROFILE LOG NAME
set -euo pipefail
quarrow=$1 profile=$2 log=$3 name=$4
"$quarrow" --profile "$profile" --window-size 1280x720 --mute > "$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

. "$(dirname "$0")/window_lib.sh"

wait_for 60 "First frame"
wid=$(xdotool search --pid "$pid" | head -1)
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || xdotool windowfocus "$wid"
wait_for 10 "No player name yet: asking for one"
sleep 1
screenshot 1
# The name field has the keyboard from the start: no click needed.
xdotool type --delay 60 --window "$wid" "$name"
# Held as a person holds it: the interface reads keys once a frame.
xdotool keydown --window "$wid" Return
sleep 0.5
xdotool keyup --window "$wid" Return
wait_for 20 "Player name set to \"$name\""
wait_for 20 "Welcome, $name"
sleep 1
screenshot 2
