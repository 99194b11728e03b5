# Sourced by the tests that drive the real shell on the demo installation under an X server with a window
# manager. demo_shell lays the demo of the build folder $1, starts Xvfb of screen size $2 (e.g. 1280x1024),
# openbox and the shell, logs the administrator in and answers No to the opening question; it leaves the main
# window's id in MAIN and the shell's process in SHELL_PID. start_shell does the same on the installation
# folder $1 with the password $3, for the user and company the login preselects; start_x starts only the X
# server and the window manager; login_shell starts the shell again on the running X server. Everything
# started ends with the script.

for tool in Xvfb openbox xdotool wmctrl xprop; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done

WORK="$(mktemp -d /tmp/tivdemoxvfb-XXXXXX)"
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

# Waits up to $2 tenths of a second (default 50) for process $1, a child of the script, to end; its exit
# status in CODE.
ended() {
    local i
    for ((i = 0; i < ${2:-50}; i++)); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$1" 2>/dev/null && return 1
    wait "$1"
    CODE=$?
}

# True when the window of id $1 is maximised both ways.
maximised() {
    case "$(xprop -id "$1" _NET_WM_STATE)" in
    *MAXIMIZED_VERT*MAXIMIZED_HORZ* | *MAXIMIZED_HORZ*MAXIMIZED_VERT*) return 0 ;;
    *) return 1 ;;
    esac
}

demo_shell() {
    local build="$1" screen="$2" password
    "$build/bin/tivinstall" --demo "$WORK/demo" --build "$build" >"$WORK/demo.log" 2>&1 || fail "demo not laid"
    password="$(sed -n 's/.*Password: *\([^ ]*\).*/\1/p' "$WORK/demo.log" | head -1)"
    [ -n "$password" ] || fail "no password in the demo's output"
    start_shell "$WORK/demo" "$screen" "$password"
}

# Starts Xvfb of screen size $1 and openbox on it; DISPLAY names it.
start_x() {
    local i
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    PIDS+=($!)
    for ((i = 0; i < 100; i++)); do [ -s "$WORK/display" ] && break; sleep 0.1; done
    [ -s "$WORK/display" ] || fail "no X server"
    export DISPLAY=":$(head -1 "$WORK/display")"
    openbox >"$WORK/openbox.log" 2>&1 &
    PIDS+=($!)
    sleep 1
}

start_shell() {
    local folder="$1" screen="$2" password="$3"
    start_x "$screen"
    login_shell "$folder" "$password"
}

# Starts the shell on the installation folder $1 on the running X server and logs in with the password $2, as
# start_shell does.
login_shell() {
    local folder="$1" password="$2" login box i
    (cd "$folder" && exec ./Ludora) >"$WORK/ludora.log" 2>&1 &
    SHELL_PID=$!
    PIDS+=("$SHELL_PID")

    login="$(window "Accesso al sistema" 300)" || fail "no login"
    sleep 0.5
    xdotool windowactivate --sync "$login" 2>/dev/null
    xdotool windowfocus --sync "$login"
    xdotool type --delay 30 "$password"
    xdotool key Return

    MAIN="$(window "Ludora ::" 300)" || fail "no main window after the login"
    # The opening check asks about the cash day a second after the window loads: answer No.
    if box="$(window "^Apertura$" 50)"; then
        xdotool windowactivate --sync "$box" 2>/dev/null
        xdotool windowfocus --sync "$box"
        xdotool key Escape
        for ((i = 0; i < 30; i++)); do xdotool search --name "^Apertura$" >/dev/null 2>&1 || break; sleep 0.1; done
        ! xdotool search --name "^Apertura$" >/dev/null 2>&1 || fail "the opening question stayed open"
    fi
    sleep 0.5
}
