#!/usr/bin/env bash
# The real collector program under an X server with a window manager, started from its command line in an
# installation's vosko/ folder, its serial port 7 mapped to the program end of a pseudo-terminal pair of the
# fixture: the link's opening as its trace file shows it, the driver window's close box and "Mostra &Driver",
# the end of the program, the fatal settings and a second collector on a port already held. Grabs are left in
# /tmp when ImageMagick is installed. Arguments: the build folder, the folder of the serial pairs.
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/support/demoxvfb.sh"
BUILD="$1"
PAIRS="$2"
PAIR="$(cat "$PAIRS/pair1")" || fail "no serial pair"
PORT_END="$PAIRS/${PAIR}a"
DEVICE_END="$PAIRS/${PAIR}b"
start_x 1280x1024
grab() { if command -v import >/dev/null; then import -window root "$1"; fi; }
passed=0

mkdir -p "$XDG_CONFIG_HOME/Tivorex"
printf '[PorteSeriali]\nCOM7=%s\n' "$PORT_END" >"$XDG_CONFIG_HOME/Tivorex/Tivorex.ini"

# The collector opens its company at its start: each installation is a copy of one demo installation (company
# "base"), and the application object is registered for the collector's process.
"$BUILD/bin/tivinstall" --demo "$WORK/modello" >"$WORK/modello.log" 2>&1 || fail "no installation laid"
"$BUILD/bin/tivregsvr" "$BUILD/bin/TivoraApplicazione.so" >>"$WORK/modello.log" 2>&1 ||
    fail "the application object not registered"

# A fresh installation folder $WORK/$1 with the collector in vosko/ and the configuration $2.
installation() {
    local inst="$WORK/$1"
    rm -rf "$inst"
    cp -a "$WORK/modello" "$inst"
    mkdir -p "$inst/vosko/Vosko" "$inst/vosko/log" "$inst/prg"
    cp "$BUILD/vosko/TivoraRadioSALA" "$inst/vosko/"
    printf '%b' "$2" >"$inst/vosko/Config.rda"
    echo "$inst"
}

# Starts the collector of installation $1 with the arguments that follow; its process id in COLLECTOR.
collector() {
    local inst="$1"
    shift
    (cd / && exec "$inst/vosko/TivoraRadioSALA" "$@") >>"$WORK/collector.log" 2>&1 &
    COLLECTOR=$!
}

# Waits up to $3 tenths of a second for file $1 to hold the text $2.
wait_for_text() {
    local i
    for ((i = 0; i < $3; i++)); do
        grep -qF -- "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# Keys $2 to the window of id $1, given the focus first.
press() {
    xdotool windowactivate --sync "$1" 2>/dev/null
    xdotool windowfocus --sync "$1" 2>/dev/null
    xdotool key "$2"
}

visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }

# Waits for the window of id $1 to be unmapped.
hidden() {
    local i
    for ((i = 0; i < 50; i++)); do
        xdotool search --onlyvisible --name "Communication Driver" 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.1
    done
    return 1
}

# Closes the collector's main window, as the operator does, and waits for the program to end.
close_main() {
    MAIN="$(window "^Kemb Tivora" 100)" || fail "no main window"
    wmctrl -i -c "$MAIN"
    ended "$COLLECTOR" || fail "the collector did not end with its main window"
}

# The box of the collector's title; Return answers it.
answer_box() {
    local box i
    for ((i = 0; i < 100; i++)); do
        box="$(visible "^TivoraRadioSALA$")" && [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || return 1
    grab "$1"
    press "$box" Return
}

# --- The opening on a port, with the trace on.
INST="$(installation uno 'COM=7,9600,n,8,1\r\nSTX=0\r\nActiveKembLog=1\r\nLOG=KembLite.Log\r\nP0=1-10:..\\PRG\\TERM.B00\r\nP1=20-21:..\\PRG\\MANCA.B00\r\n')"
: >"$INST/prg/term.ob3"
timeout 0.3 cat "$DEVICE_END" >/dev/null 2>&1
timeout 5 cat "$DEVICE_END" >"$WORK/device.bytes" 2>/dev/null &
READER=$!
collector "$INST" "$INST/,BASE,1"
TRACE="$INST/vosko/KembLite.Log"
wait_for_text "$TRACE" "SERIAL PORT OK" 100 || fail "no opening in the trace: $(cat "$TRACE" 2>/dev/null)"
P='[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2},[0-9]{3}: '
expected=(
    "^${P}Startup Driver KEMBNET Version Lite--"$'\r'"$"
    "^${P}Open at: [0-9]{2}:[0-9]{2}:[0-9]{2} --- [0-9]{2}-[0-9]{2}-[0-9]{4}"$'\r'"$"
    "^${P}Access   status File\.\.\."$'\r'"$"
    "^${P}File: \[\.\.\\\\PRG\\\\TERM\.OB3\] found\. Terminals \[ 1 \.\. 10\] can be updated\."$'\r'"$"
    "^${P}\*\*\* ATTENTION: File \[\.\.\\\\PRG\\\\MANCA\.OB3\] NOT FOUND !!!  Terminals: \[ 20 \.\. 21\] CANNOT be updated !!\. \*\*\*"$'\r'"$"
    "^${P}Opening serial port:7,9600,n,8,1${P}\.\.\.\.SERIAL PORT OK"$'\r'"$"
)
mapfile -t lines <"$TRACE"
for ((n = 0; n < ${#expected[@]}; n++)); do
    [[ "${lines[$n]:-}" =~ ${expected[$n]} ]] || fail "trace line $((n + 1)): '${lines[$n]:-}'"
done
[ "${#lines[@]}" -eq "${#expected[@]}" ] || fail "more in the trace than the opening: $(cat "$TRACE")"
date_now="$(date +%m-%d-%Y)"
grep -q -- "--- $date_now" "$TRACE" || fail "the opening's date is not today's as mm-dd-yyyy"
MAIN="$(window "^Kemb Tivora" 100)" || fail "no main window"
[ -z "$(visible "Communication Driver")" ] || fail "the driver window stayed shown"
wait "$READER"
[ ! -s "$WORK/device.bytes" ] || fail "the device received $(od -c "$WORK/device.bytes" | head -3)"
# A pseudo-terminal has no RTS line: one line in the error log, and the collector goes on.
[ "$(wc -l <"$INST/vosko/LogErr.Log")" -eq 1 ] &&
    grep -qE "^[0-9]{2}-[0-9]{2}-[0-9]{4} - [0-9:]{8}- KembDrvLite:OpenKemb {10}8010 - Linea RTS rifiutata" \
        "$INST/vosko/LogErr.Log" || fail "not one RTS line in the error log: $(cat "$INST/vosko/LogErr.Log")"
grab /tmp/tivcollettore-main.png
passed=$((passed + 1))

# "Mostra &Driver" shows the driver; its close box only hides it; the button shows it again.
press "$MAIN" alt+d
DRIVER="$(window "Communication Driver" 50)" || fail "no driver window"
for ((i = 0; i < 30; i++)); do [ -n "$(visible "Communication Driver")" ] && break; sleep 0.1; done
[ -n "$(visible "Communication Driver")" ] || fail "Mostra Driver did not show the driver window"
grab /tmp/tivcollettore-driver.png
wmctrl -i -c "$DRIVER"
hidden "$DRIVER" || fail "the close box did not hide the driver window"
kill -0 "$COLLECTOR" 2>/dev/null || fail "the collector ended with the driver window's close box"
grep -q "DRIVER EXIT" "$TRACE" && fail "the close box closed the link"
press "$MAIN" alt+d
for ((i = 0; i < 30; i++)); do [ -n "$(visible "Communication Driver")" ] && break; sleep 0.1; done
[ -n "$(visible "Communication Driver")" ] || fail "the button did not show the driver window again"
passed=$((passed + 1))

# --- A second collector on the same configuration while the first holds the port.
: >"$WORK/collector.log"
FIRST=$COLLECTOR
collector "$INST" "$INST/,BASE,1"
SECOND=$COLLECTOR
answer_box /tmp/tivcollettore-attenzione.png || fail "no box for the port in use: $(cat "$WORK/collector.log")"
ended "$SECOND" || fail "the second collector did not end"
[ "$CODE" -eq 1 ] || fail "the second collector ended with $CODE"
kill -0 "$FIRST" 2>/dev/null || fail "the first collector ended"
[ -n "$(visible "^Kemb Tivora")" ] || fail "the first collector's window went"
passed=$((passed + 1))

# Closing the main window ends the link and the program.
wmctrl -i -c "$MAIN"
ended "$FIRST" || fail "the collector did not end with its main window"
[ "$CODE" -eq 0 ] || fail "the collector ended with $CODE"
tail -1 "$TRACE" | grep -qE "^${P}DRIVER EXIT: Comunication with KEMB devices stopped!"$'\r'"$" ||
    fail "no closing in the trace: $(tail -2 "$TRACE")"
passed=$((passed + 1))

# --- No COM: the port is not used and the next entry follows on the same line. A command line with one comma
# is outside the grammar: the application log says so.
INST="$(installation due "' solo commenti\r\nActiveKembLog=1\r\n")"
collector "$INST" "$INST/,BASE"
TRACE="$INST/vosko/NULL"
wait_for_text "$TRACE" "Serial port NOT USED" 100 || fail "no opening without a port"
close_main
# The next entry is the closing, or the time-out of the inter-character timer, which runs from the loading
# when no port opens and fires after one second (its line end comes first).
grep -qE "Serial port NOT USED${P}(DRIVER EXIT: |"$'\r'"$)" "$TRACE" ||
    fail "NOT USED not followed on its line: $(cat "$TRACE")"
LOGTXT="$INST/vosko/log/$(date +%Y)/$(date +%-m)/Log.txt"
grep -qE "^[0-9]{2}/[0-9]{2}/[0-9]{4}\|[0-9:]{8}\|Riga di comando non valida {19}\|$INST/,BASE"$'\r'"$" "$LOGTXT" ||
    fail "no log entry for the command line: $(cat "$LOGTXT" 2>/dev/null)"
passed=$((passed + 1))

# --- COM=0: valid, no port.
INST="$(installation tre 'COM=0,9600,n,8,1\r\nActiveKembLog=1\r\n')"
collector "$INST" "$INST/,BASE,1"
wait_for_text "$INST/vosko/NULL" "SERIAL PORT OK" 100 || fail "COM=0 did not pass: $(cat "$INST/vosko/NULL")"
close_main
passed=$((passed + 1))

# --- The GSM modem mode reads Config.Mod.
INST="$(installation quattro 'ActiveKembLog=1\r\nLOG=rda.log\r\n')"
printf 'ActiveKembLog=1\r\nLOG=mod.log\r\n' >"$INST/vosko/Config.Mod"
collector "$INST" "$INST/,BASE,1,gsmmdb"
wait_for_text "$INST/vosko/mod.log" "NOT USED" 100 || fail "Config.Mod not read"
[ ! -e "$INST/vosko/rda.log" ] || fail "Config.rda read in the GSM mode"
close_main
passed=$((passed + 1))

# --- Settings that are not allowed: the box, TestDev started, exit code 1.
INST="$(installation cinque 'COM=1,4800,n,8,1\r\n')"
printf '#!/bin/sh\necho avviato >"$(dirname "$0")/testdev.ran"\n' >"$INST/vosko/TestDev"
chmod +x "$INST/vosko/TestDev"
collector "$INST" "$INST/,BASE,1"
answer_box /tmp/tivcollettore-com.png || fail "no box for the settings"
ended "$COLLECTOR" || fail "the collector did not end after the box"
[ "$CODE" -eq 1 ] || fail "the collector ended with $CODE"
for ((i = 0; i < 30; i++)); do [ -s "$INST/vosko/testdev.ran" ] && break; sleep 0.1; done
[ -s "$INST/vosko/testdev.ran" ] || fail "TestDev was not started"
passed=$((passed + 1))

echo "$passed passed, 0 failed"
