#!/usr/bin/env bash
# Runs under a display: two game windows (two profiles, Ann hosts and Bob joins) through a relay
# of their own on a free loopback port. Ann names a session; Bob finds it in the browser, filters
# it, joins and changes his costume; Ann steps the map, the difficulty and the time, and Bob's
# lobby follows; Ann starts, and both games show both players. Clicks land where a player would
# click; the lobby's and the game's log lines, and screenshots (F12), are checked.
#   lobby_online.sh QUARROW TOOL WORK
set -euo pipefail
quarrow=$1 tool=$2 work=$3
relay_bin=$(dirname "$quarrow")/quarrow-relay
. "$(dirname "$0")/lobby_lib.sh"

for who in Ann Bob; do
  mkdir -p "$work/$who"
  "$tool" set-string "$work/$who" username "$who"
  "$tool" set-string "$work/$who" relayAddress "127.0.0.1:$port"
  "$tool" set-int "$work/$who" totalScore 0
done
# Ann has reached round 10 on the random map (Ruins is open), never played Ruins (no night there).
"$tool" set-int "$work/Ann" RandomBest 10

start() {  # start NAME
  "$quarrow" --profile "$work/$1" --window-size 1280x720 --mute > "$work/$1.log" 2>&1 &
  pids+=($!)
  eval "pid_$1=$!"
  wait_for "$work/$1.log" 60 "First frame"
  local w
  w=$(xdotool search --pid "$(eval echo "\$pid_$1")" | head -1)
  eval "wid_$1=$w"
  sleep 1
}
# The two windows overlap (SDL places both; a moved window would not get its clicks): the one a
# step is for is raised and given the keyboard first, as a player clicking into it would.
front() {  # front NAME
  local w
  w=$(eval echo "\$wid_$1")
  xdotool windowraise "$w"
  xdotool windowfocus --sync "$w" > /dev/null 2>&1 || true
  sleep 0.3
}
# The window's own coordinates, in pixels of a 1280 x 720 window.
click() {  # click NAME X Y
  local w
  w=$(eval echo "\$wid_$1")
  front "$1"
  xdotool mousemove --window "$w" "$2" "$3"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.25
  xdotool mouseup 1
  sleep 0.4
}
page() {  # page NAME PAGE: that window shows the page
  wait_for "$work/$1.log" 20 "The play menu shows its $2 page"
}
type_text() {  # type_text NAME TEXT
  local w
  w=$(eval echo "\$wid_$1")
  front "$1"
  xdotool type --delay 80 --window "$w" "$2"
  sleep 0.5
}
shot=0
screenshot() {  # screenshot NAME: F12 in that window; prints the picture's path
  local w
  w=$(eval echo "\$wid_$1")
  front "$1"
  local before
  before=$(grep -c "Screenshot written to" "$work/$1.log" || true)
  xdotool key --window "$w" F12
  wait_for "$work/$1.log" 20 "Screenshot written to" $((before + 1))
  grep -o "Screenshot written to .*png" "$work/$1.log" | tail -1 | sed 's/Screenshot written to //'
}

start Ann
start Bob

# Ann: Play, Online, Host a Session, the name, Host.
click Ann 240 285
page Ann first
click Ann 640 413
page Ann online
click Ann 640 333
page Ann "session name"
type_text Ann "Friday"
click Ann 740 453
wait_for "$work/Ann.log" 20 "The lobby shows .*players Ann (Kratman)"
click Ann 640 447  # the host's hint: Got it

# Bob: Play, Online, Join a Session; the browser lists Friday; the filter "fr" keeps it.
click Bob 240 285
page Bob first
click Bob 640 413
page Bob online
click Bob 640 413
page Bob browser
wait_for "$work/Bob.log" 20 "The relay at .* accepted us"
sleep 3
browser=$(screenshot Bob)
click Bob 640 173
type_text Bob "fr"
wait_for "$work/Bob.log" 10 "You searched for games with name: fr Number of Sessions is 1"
click Bob 640 240
wait_for "$work/Bob.log" 20 "The lobby shows .*players Ann (Kratman), Bob (Kratman)"
wait_for "$work/Ann.log" 20 "The lobby shows .*players Ann (Kratman), Bob (Kratman)"
click Bob 640 447  # the player's hint: Got it

# Bob's costume: one step right, on his own entry (the second).
click Bob 259 317
wait_for "$work/Bob.log" 10 "The lobby shows .*Bob (Kraty)"
wait_for "$work/Ann.log" 10 "The lobby shows .*Bob (Kraty)"

# Ann: the map one step right (Ruins), the difficulty one step left (Easy), the time to Night
# and back to Day (night on Ruins waits for a best round there).
click Ann 1072 377
wait_for "$work/Bob.log" 10 "The lobby shows map Ruins,"
click Ann 766 457
wait_for "$work/Bob.log" 10 "The lobby shows map Ruins, difficulty Easy"
click Ann 1072 540
wait_for "$work/Bob.log" 10 "The lobby shows map Ruins, difficulty Easy, time Night"
grep -q "The lobby shows map Ruins, difficulty Easy, time Night.*can start" "$work/Ann.log" &&
  fail "night on Ruins should be locked on a fresh profile"
lobby_client=$(screenshot Bob)
click Ann 1072 540
wait_for "$work/Ann.log" 10 "The lobby shows map Ruins, difficulty Easy, time Day; .*; can start"
wait_for "$work/Bob.log" 10 "The lobby shows map Ruins, difficulty Easy, time Day"
lobby_host=$(screenshot Ann)

# Ann starts: both games list both players.
click Ann 919 640
wait_for "$work/Ann.log" 60 "Players in the game: .*Ann.*Bob\|Players in the game: .*Bob.*Ann"
wait_for "$work/Bob.log" 60 "Players in the game: .*Ann.*Bob\|Players in the game: .*Bob.*Ann"
sleep 3
game_host=$(screenshot Ann)
game_client=$(screenshot Bob)

# Ann closes her game: Bob is back on the play menu and is told why.
kill "$pid_Ann"
wait_for "$work/Bob.log" 30 "Back to the menu: The host left the game"
wait_for "$work/Bob.log" 30 "The play menu shows its first page" 2
sleep 2
left=$(screenshot Bob)

# The browser's entry (a grey bar), the host's Start (orange: open), each game's heads-up
# display ("Round: 1", white, top left).
"$tool" colour "$browser" 380 224 400 30 3B4254 30 0.3
"$tool" colour "$lobby_host" 800 615 240 45 F09A2A 45 0.3
"$tool" colour "$game_host" 25 20 230 50 EEEEEE 30 0.1
"$tool" colour "$game_client" 25 20 230 50 EEEEEE 30 0.1
# The locks on the client's screen: the red padlocks beside the night and (on Bob's own
# profile, which has no rounds) the map.
"$tool" colour "$lobby_client" 706 528 26 30 FF6B5B 60 0.2
"$tool" colour "$lobby_client" 706 366 26 30 FF6B5B 60 0.2
# The notice, gold on its dark band at the bottom.
"$tool" colour "$left" 400 655 480 40 FFCC73 40 0.03
