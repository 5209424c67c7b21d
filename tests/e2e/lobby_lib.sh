# Shared by the lobby window scripts, sourced once quarrow, work and relay_bin are set: the
# processes they start (killed on exit), failing with every log shown, waiting for a log line,
# and a relay of their own on a free loopback port (its port in $port).
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

fail() { echo "$1"; for f in "$work"/*.log; do echo "== $f"; tail -40 "$f"; done; exit 1; }
wait_for() {  # wait_for LOG SECONDS PATTERN [COUNT]
  local end=$((SECONDS + $2))
  until [ "$(grep -c -- "$3" "$1" || true)" -ge "${4:-1}" ]; do
    [ $SECONDS -lt $end ] || fail "no '$3' in $1 after $2 s"
    sleep 0.2
  done
}

# The relay logs the port it took.
"$relay_bin" --listen 127.0.0.1:0 > "$work/relay.log" 2>&1 &
pids+=($!)
wait_for "$work/relay.log" 10 "listening on"
port=$(grep -o "127.0.0.1:[0-9]*" "$work/relay.log" | head -1 | cut -d: -f2)
[ -n "$port" ] && [ "$port" != 0 ] || fail "the relay's port is not in its log"
