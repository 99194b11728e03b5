# Sourced by the tests that drive the real shell under an X server with a window manager: lays the demo
# installation from the build folder $BUILD, starts Xvfb and openbox, starts the shell, logs in with the
# demo's password and answers No to the opening check. Then MAIN is the main window, SHELL_PID the shell's
# process and WORK a private folder removed on exit; `window NAME TENTHS` waits for a window, `fail TEXT`
# ends the test. XVFB_NOME names the work folder.
set -uo pipefail

for tool in Xvfb openbox xdotool wmctrl xprop; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done

WORK="$(mktemp -d "/tmp/${XVFB_NOME:-tivshell}-XXXXXX")"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/config" XDG_CACHE_HOME="$WORK/home/cache"
export XDG_DATA_HOME="$WORK/home/data" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM

PIDS=()
finish() {
    local pid
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$WORK"
}
trap finish EXIT

fail() {
    echo "FAILED: $*"
    echo "--- shell output"; tail -20 "$WORK/ludora.log" 2>/dev/null
    echo "0 passed, 1 failed"
    exit 1
}

# Waits up to $2 tenths of a second for a window whose name matches $1; prints its id.
window() {
    local i id
    for ((i = 0; i < $2; i++)); do
        id="$(xdotool search --name "$1" 2>/dev/null | head -1)"
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        sleep 0.1
    done
    return 1
}

"$BUILD/bin/tivinstall" --demo "$WORK/demo" --build "$BUILD" >"$WORK/demo.log" 2>&1 || fail "demo not laid"
PASSWORD="$(sed -n 's/.*Password: *\([^ ]*\).*/\1/p' "$WORK/demo.log" | head -1)"
[ -n "$PASSWORD" ] || fail "no password in the demo's output"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
PIDS+=($!)
for ((i = 0; i < 100; i++)); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "no X server"
export DISPLAY=":$(head -1 "$WORK/display")"
openbox >"$WORK/openbox.log" 2>&1 &
PIDS+=($!)
sleep 1

(cd "$WORK/demo" && exec ./Ludora) >"$WORK/ludora.log" 2>&1 &
SHELL_PID=$!
PIDS+=("$SHELL_PID")

LOGIN="$(window "Accesso al sistema" 300)" || fail "no login"
sleep 0.5
xdotool windowactivate --sync "$LOGIN" 2>/dev/null
xdotool windowfocus --sync "$LOGIN"
xdotool type --delay 30 "$PASSWORD"
xdotool key Return

MAIN="$(window "Ludora ::" 300)" || fail "no main window after the login"
# The opening check asks about the cash day a second after the window loads: answer No.
if BOX="$(window "^Apertura$" 50)"; then
    xdotool windowactivate --sync "$BOX" 2>/dev/null
    xdotool windowfocus --sync "$BOX"
    xdotool key Escape
    for ((i = 0; i < 30; i++)); do xdotool search --name "^Apertura$" >/dev/null 2>&1 || break; sleep 0.1; done
    ! xdotool search --name "^Apertura$" >/dev/null 2>&1 || fail "the opening question stayed open"
fi
sleep 0.5
