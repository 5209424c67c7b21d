#!/usr/bin/env bash
# One end-to-end case of the window: run_case.sh CASE QUARROW E2E_TOOL WITH_DISPLAY
set -euo pipefail
case_name=$1 quarrow=$2 tool=$3 with_display=$4
work=$(mktemp -d)
trap '[ -n "${E2E_KEEP:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT
run() { "$with_display" "$quarrow" --profile "$work/profile" --window-size 1280x720 "$@"; }
# A whole game in the window, played by play_to_game_over.sh with a frail player (5 hit points,
# so the first zombie ends the game): play_frail [revive]
play_frail() {
  cp -r "$(dirname "$0")/../../data" "$work/data"
  sed -i 's/^initialHealth = .*/initialHealth = 5.0/' "$work/data/player.toml"
  QUARROW_DATA="$work/data" "$with_display" "$(dirname "$0")/play_to_game_over.sh" "$quarrow" \
    "$work/profile" "$work/log" "$@"
}

case "$case_name" in
  screenshot)
    # The showroom, after its camera settled: the picture shows the scene the right way round.
    run --showroom --mute --screenshot "$work/shot.png" --after-frames 20 > "$work/log" 2>&1 || {
      cat "$work/log"; exit 1; }
    grep -q "Screenshot of frame 20 written" "$work/log"
    "$tool" screenshot "$work/shot.png"
    ;;
  sound)
    # SDL's disk driver writes the mixed sound to a file. The music is turned down to nothing
    # first, so what is heard is only what was asked for: "Explosion", and in a second run nothing.
    "$tool" set-float "$work/profile" musicVolume 0
    for with in yes no; do
      args=(--showroom --ticks 100)
      [ "$with" = yes ] && args+=(--play-sound Explosion)
      SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$with.raw" \
        run "${args[@]}" > "$work/log-$with" 2>&1 || { cat "$work/log-$with"; exit 1; }
    done
    "$tool" sound "$work/yes.raw" 4000
    "$tool" sound "$work/no.raw" -200
    ;;
  no_gl)
    # A system without OpenGL 3.3: a clear message and a non-zero exit, no crash.
    set +e
    MESA_GL_VERSION_OVERRIDE=2.1 MESA_GLSL_VERSION_OVERRIDE=120 run --mute --after-frames 1 > "$work/log" 2>&1
    status=$?
    set -e
    cat "$work/log"
    [ "$status" -eq 3 ] || { echo "expected exit status 3, got $status"; exit 1; }
    grep -q "OpenGL 3.3" "$work/log"
    ;;
  missing_font)
    # Without the DejaVu fonts the interface falls back to the built-in font, with a warning.
    QUARROW_FONT_DIR="$work/no-fonts" run --showroom --mute --screenshot "$work/shot.png" --after-frames 5 \
      > "$work/log" 2>&1 || { cat "$work/log"; exit 1; }
    grep -q "Font .* not found: using the built-in font" "$work/log"
    "$tool" screenshot "$work/shot.png"
    ;;
  no_display)
    # No display at all: a clear message and a non-zero exit.
    set +e
    env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$quarrow" --profile "$work/profile" --mute \
      --after-frames 1 > "$work/log" 2>&1
    status=$?
    set -e
    cat "$work/log"
    [ "$status" -eq 3 ] || { echo "expected exit status 3, got $status"; exit 1; }
    grep -q "cannot open a window" "$work/log"
    ;;
  game_over)
    # A whole short game in the window: the frail player walks, the heads-up display shows round and money, the game-over screen follows, its Play
    # Again starts a new game, and the statistics of the game are in the profile's store.
    play_frail
    shots=("$work"/profile/screenshots/*.png)
    [ ${#shots[@]} -eq 2 ] || { echo "expected two screenshots, found ${#shots[@]}"; exit 1; }
    hud=${shots[0]} over=${shots[1]}
    "$tool" colour "$hud" 25 20 230 50 EEEEEE 30 0.1    # "Round: 1", white, top left
    "$tool" colour "$hud" 28 85 50 30 F0C850 50 0.1     # "$0", gold, under it
    "$tool" colour "$over" 240 340 800 160 1C1E24 20 0.5  # the scoreboard panel
    "$tool" colour "$over" 480 150 320 45 D04040 60 0.15  # "GAME OVER", red
    "$tool" colour "$over" 260 535 760 55 F0A030 40 0.4   # its three buttons
    [ "$("$tool" get-int "$work/profile" gamesPlayed)" -eq 1 ]
    [ "$("$tool" get-int "$work/profile" highestRound)" -ge 1 ]
    "$tool" get-int "$work/profile" roundsSurvivedNormal > /dev/null
    ;;
  revive)
    # The rewarded revive in the window: below the map's best, the game-over screen offers the
    # advert; watched to its end it brings the player back once, and the next game over offers
    # Play Again instead.
    "$tool" set-int "$work/profile" RuinsBest 10
    play_frail revive
    grep -q "revive called" "$work/log"
    [ "$(grep -c "statistics written" "$work/log")" -eq 2 ]
    [ "$("$tool" get-int "$work/profile" gamesPlayed)" -eq 2 ]
    ;;
  lobby_online)
    # Two windows, a host and a player, from the title screen through the lobby into one game.
    "$with_display" "$(dirname "$0")/lobby_online.sh" "$quarrow" "$tool" "$work"
    ;;
  lobby_bots)
    # A host in the window fills two places with bots, a headless player joins; the bots stop
    # with the host's lobby.
    "$with_display" "$(dirname "$0")/lobby_bots.sh" "$quarrow" "$tool" "$work"
    ;;
  progress_screens)
    # One short game on a profile with only a name, then the menu: the statistics count it and
    # chart it (a Normal game's blue bar, first on the left), the first start with a name has
    # registered with the local leaderboard ("ID"), whose screen shows the player's own line
    # (its orange band), and the characters screen shows the costumes.
    cp -r "$(dirname "$0")/../../data" "$work/data"
    sed -i 's/^initialHealth = .*/initialHealth = 5.0/' "$work/data/player.toml"
    "$tool" set-string "$work/profile" username Zoe
    QUARROW_DATA="$work/data" "$with_display" "$(dirname "$0")/progress_screens.sh" "$quarrow" \
      "$work/profile" "$work/log"
    shots=("$work"/profile/screenshots/*.png)
    [ ${#shots[@]} -eq 3 ] || { echo "expected three screenshots, found ${#shots[@]}"; exit 1; }
    chart=${shots[0]} board=${shots[1]} characters=${shots[2]}
    "$tool" colour "$chart" 190 505 14 40 59A6FF 40 0.5        # the game's bar
    "$tool" colour "$board" 320 600 300 24 58402A 40 0.3        # the own line's band
    "$tool" colour "$characters" 60 20 1160 640 1B1E27 24 0.2   # the cards' panel
    [ "$("$tool" get-int "$work/profile" gamesPlayed)" -eq 1 ]
    [ "$("$tool" get-int "$work/profile" ID)" -ge 1 ]
    grep -q "User ID: " "$work/log"
    [ -n "$("$tool" get-string "$work/profile" recentGames)" ]
    ;;
  menu_name)
    # The game with no flags opens the menu; on a fresh profile it asks for a name first (the
    # name panel, dark, in the middle), and once one is typed it greets the player (white text at
    # the top right, where nothing white was before).
    "$with_display" "$(dirname "$0")/menu_name.sh" "$quarrow" "$work/profile" "$work/log" Zoe
    shots=("$work"/profile/screenshots/*.png)
    [ ${#shots[@]} -eq 2 ] || { echo "expected two screenshots, found ${#shots[@]}"; exit 1; }
    asking=${shots[0]} greeting=${shots[1]}
    "$tool" colour "$asking" 360 200 560 60 15181F 14 0.5     # the name panel's top
    "$tool" colour "$asking" 1070 45 170 26 FFFFFF 40 0.06 && {
      echo "a greeting before the name was chosen"; exit 1; }
    "$tool" colour "$greeting" 1070 45 170 26 FFFFFF 40 0.06   # "Welcome, Zoe"
    "$tool" colour "$greeting" 360 200 560 60 15181F 14 0.5 && {
      echo "the name panel is still open"; exit 1; }
    [ "$("$tool" get-string "$work/profile" username)" = Zoe ]
    ;;
  touch|touch_portrait)
    # The touch controls in the window, the mouse as the finger (touch_play.sh): the stick walks,
    # the fire button shoots, the buy button buys, the switch, fire and pick-up buttons place and
    # take back a barricade. The stores are free and the barricade is unlocked for it. The first
    # screenshot shows the stick's knob, the switch buttons and the fire button's fill where
    # data/mobile.toml puts them (the keyboard's display has none of these colours there).
    size=1280x720
    [ "$case_name" = touch_portrait ] && size=720x1280
    cp -r "$(dirname "$0")/../../data" "$work/data"
    sed -i 's/{ weapon = [0-9]*, ammo = [0-9]*,/{ weapon = 0, ammo = 0,/' "$work/data/weapons.toml"
    sed -i '/^name = "Barricade"/,/^unlocked/ s/^unlocked = false/unlocked = true/' \
      "$work/data/weapons.toml"
    QUARROW_DATA="$work/data" "$with_display" "$(dirname "$0")/touch_play.sh" "$quarrow" \
      "$work/profile" "$work/log" "$size"
    shots=("$work"/profile/screenshots/*.png)
    [ ${#shots[@]} -eq 2 ] || { echo "expected two screenshots, found ${#shots[@]}"; exit 1; }
    if [ "$size" = 1280x720 ]; then
      knob=(153 540 40 40) fill=(1003 555 20 90) switch=(1005 480 25 40)
    else
      knob=(163 1024 50 50) fill=(392 1030 20 150) switch=(395 905 25 80)
    fi
    "$tool" colour "${shots[0]}" "${knob[@]}" DCDCDC 20 0.9    # the stick's knob, at rest
    "$tool" colour "${shots[0]}" "${fill[@]}" CD5039 20 0.9    # the fire button, filled
    "$tool" colour "${shots[0]}" "${switch[@]}" 3A3A38 15 0.9  # the previous-weapon button
    ;;
  loading_portrait)
    # The loading screen on a portrait phone: the title and the tip stay inside the window (the
    # title's gold in the middle of its band and none at the edges; the tip's white the same).
    "$with_display" "$quarrow" --profile "$work/profile" --mute --quickplay --map 1 \
      --window-size 720x1280 --screenshot "$work/shot.png" --after-frames 3 > "$work/log" 2>&1 || {
      cat "$work/log"; exit 1; }
    "$tool" colour "$work/shot.png" 200 300 320 130 F5B040 45 0.1  # the title
    for x in 0 684; do
      if "$tool" colour "$work/shot.png" "$x" 300 36 130 F5B040 45 0.01; then
        echo "the title reaches the window's edge"; exit 1; fi
    done
    "$tool" colour "$work/shot.png" 0 870 720 170 FFFFFF 40 0.02  # the tip
    for x in 0 690; do
      if "$tool" colour "$work/shot.png" "$x" 870 30 170 FFFFFF 40 0.01; then
        echo "the tip reaches the window's edge"; exit 1; fi
    done
    ;;
  *) echo "unknown case $case_name"; exit 2 ;;
esac
