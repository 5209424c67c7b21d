#!/usr/bin/env bash
# Runs under a display: plays a single-player game with the touch controls, the mouse standing in
# for a finger (xdotool), and checks each control through the game's log: the stick walks the
# player, the held fire button shoots, the buy button unlocks a store's weapon, the switch button
# equips the barricade, the fire button places it and the pick-up button takes it back. F12 saves
# a screenshot with the controls showing, and one with the buy button.
#   touch_play.sh QUARROW PROFILE LOG WxH
# The game's data must make the stores free and the barricade unlocked (run_case.sh does).
set -euo pipefail
quarrow=$1 profile=$2 log=$3 size=$4
"$quarrow" --profile "$profile" --window-size "$size" --mute --touch --quickplay --map 1 \
  > "$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

. "$(dirname "$0")/window_lib.sh"
# Where the controls are, in window pixels, from data/mobile.toml's layouts at these two sizes.
case "$size" in
  1280x720) stick=(173 560) reach=100 fire=(1113 603) previous=(1053 500) buy=(1113 420)
            pickup=(1113 340) ;;
  720x1280) stick=(188 1049) reach=148 fire=(536 1108) previous=(459 945) buy=(536 810)
            pickup=(536 668) ;;
  *) echo "no control positions for $size"; exit 2 ;;
esac
tap() {  # tap X Y
  xdotool mousemove --window "$wid" "$1" "$2" mousedown 1
  sleep 0.15
  xdotool mouseup 1
  sleep 0.15
}
drag() {  # drag DX DY SECONDS: the stick pushed that way (in reach units) for a while
  xdotool mousemove --window "$wid" "${stick[0]}" "${stick[1]}" mousedown 1
  sleep 0.1
  xdotool mousemove --window "$wid" $((stick[0] + $1 * reach)) $((stick[1] + $2 * reach))
  sleep "$3"
  xdotool mouseup 1
}
position() {  # the player's last reported position: "x z"
  grep -o 'the player stands at ([-0-9.]*, [-0-9.]*)' "$log" | tail -1 | tr -d '(),' |
    awk '{print $5, $6}'
}

wait_for 60 "First frame"
wid=$(xdotool search --pid "$pid" | head -1)
xdotool windowactivate --sync "$wid" >/dev/null 2>&1 || xdotool windowfocus "$wid"
wait_for 60 "ready to start game"
wait_for 20 "Touch controls wired"
sleep 1
screenshot 1

# Walk left (toward the weapon store beside the start) until the buy button shows.
start=$(grep -o 'wired to the local player at ([-0-9.]*, [-0-9.]*)' "$log" | tr -d '(),' |
  awk '{print $7, $8}')
for i in 1 2 3 4 5 6; do
  drag -1 0 0.25
  wait_for 10 "Touch stick let go" "$i"
  grep -q "Touch buy button shown" "$log" && break
done
read -r x0 z0 <<< "$start"
read -r x1 z1 <<< "$(position)"
awk -v a="$x0" -v b="$x1" 'BEGIN { exit !(b < a - 0.5) }' || {
  echo "the stick did not walk the player left: from $start to $x1 $z1"; exit 1; }

# Hold fire for a second: the pistol shoots more than once.
xdotool mousemove --window "$wid" "${fire[0]}" "${fire[1]}" mousedown 1
sleep 1.2
xdotool mouseup 1
wait_for 10 "Touch fire button released"
shots=$(grep -o 'released after [0-9]* shots' "$log" | tail -1 | awk '{print $3}')
[ "$shots" -ge 2 ] || { echo "holding fire shot $shots times"; exit 1; }

wait_for 10 "Touch buy button shown"
screenshot 2
tap "${buy[@]}"
wait_for 10 "Touch buy button: weapons unlocked"
# "... weapons unlocked A -> B, Pistol ammunition C -> D": a weapon unlocked or ammunition bought.
grep 'Touch buy button: weapons unlocked' "$log" | tail -1 | tr -d ',' |
  awk '{ exit !($7 > $5 || $NF > $(NF - 2)) }' || {
  echo "the buy button bought nothing"; grep 'Touch buy' "$log"; exit 1; }

# The barricade is the last unlocked weapon: one step back from the pistol reaches it.
# Each tap waits for its own switch line: on a loaded machine a check straight after the tap can
# miss the barricade and step on past it.
switches=$(grep -c "Touch switch button:" "$log" || true)
for i in 1 2 3 4 5 6 7 8 9 10 11 12; do
  tap "${previous[@]}"
  switches=$((switches + 1))
  wait_for 10 "Touch switch button:" "$switches"
  [ "$(grep -o 'Touch switch button: .*' "$log" | tail -1)" = "Touch switch button: Barricade equipped" ] && break
done
wait_for 5 "Touch switch button: Barricade equipped"
# Out of the store, place it, and step about until the player touches it.
drag 0 -1 0.4
tap "${fire[@]}"
wait_for 10 "Touch fire button released after 1 shots"
# The pick-up button as it is now (the last time it was shown or hidden).
pickup_shown() { [ "$(grep -o 'Touch pick-up button [a-z]*$' "$log" | tail -1)" = "Touch pick-up button shown" ]; }
sleep 0.3
for dir in "0 1" "0 -1" "1 0" "-1 0" "0 1" "0 -1" "1 0" "-1 0"; do
  pickup_shown && break
  read -r dx dy <<< "$dir"
  drag "$dx" "$dy" 0.15
  # On a loaded machine the button may show a while after the step: stepping on at once would
  # walk off the barricade again.
  for _ in $(seq 12); do pickup_shown && break; sleep 0.1; done
done
pickup_shown || { echo "the pick-up button never stayed shown"; grep Touch "$log"; exit 1; }
tap "${pickup[@]}"
wait_for 10 "Touch pick-up button: [1-9] barricades in hand"
