# Shared by the window scripts, sourced after they start the game: they set pid (the game's
# process), log (its output) and, once the window is up, wid (its X window).

wait_for() {  # wait_for SECONDS PATTERN [COUNT]: the pattern appears in COUNT lines of the log
  local end=$((SECONDS + $1))
  until [ "$(grep -c -- "$2" "$log")" -ge "${3:-1}" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "the game stopped while waiting for '$2'"; cat "$log"; exit 1; }
    [ $SECONDS -lt $end ] || { echo "no '$2' after $1 s"; cat "$log"; exit 1; }
    sleep 0.2
  done
}
screenshot() {  # screenshot N: the N-th F12 picture is written
  xdotool key --window "$wid" F12
  wait_for 20 "Screenshot written to .*-$1.png"
}
