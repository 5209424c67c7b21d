#!/usr/bin/env bash
# One end-to-end case of the window: run_case.sh CASE QUARROW E2E_TOOL WITH_DISPLAY
set -euo pipefail
case_name=$1 quarrow=$2 tool=$3 with_display=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() { "$with_display" "$quarrow" --profile "$work/profile" --window-size 1280x720 "$@"; }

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
  *) echo "unknown case $case_name"; exit 2 ;;
esac
