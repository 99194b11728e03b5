#!/usr/bin/env bash
# The real collector program under an X server with a window manager, its port 7 on the pseudo-terminal pair
# whose device end the test's Hayes modem holds (it notes every text it receives, playing the concentrator):
# "&Program" of the driver window shows the concentrator programming window, whose "Programma NOR32 - V1.2"
# sends its six commands about a second apart; Escape closes it. A grab is left in /tmp when ImageMagick is
# installed. Arguments: the build folder, the modem's folder.
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/support/demoxvfb.sh"
BUILD="$1"
MODEM="$2"
PORT_END="$(cat "$MODEM/porta")" || fail "no modem"
start_x 1280x1024
grab() { if command -v import >/dev/null; then import -window root "$1"; fi; }

mkdir -p "$XDG_CONFIG_HOME/Tivorex"
printf '[PorteSeriali]\nCOM7=%s\n' "$PORT_END" >"$XDG_CONFIG_HOME/Tivorex/Tivorex.ini"

INST="$WORK/inst"
mkdir -p "$INST/vosko/Vosko" "$INST/vosko/log"
cp "$BUILD/vosko/TivoraRadioSALA" "$INST/vosko/"
ln -s "$BUILD/bin" "$INST/bin"
printf 'COM=7,9600,n,8,1\r\nSTX=0\r\nPROGRAM=1\r\nActiveKembLog=1\r\nLOG=KembLite.Log\r\n' >"$INST/vosko/Config.rda"
echo azzera >"$MODEM/comandi"
sleep 0.3

(cd / && exec "$INST/vosko/TivoraRadioSALA" "$INST/,BASE,1") >"$WORK/collector.log" 2>&1 &
COLLECTOR=$!
PIDS+=("$COLLECTOR")
for ((i = 0; i < 100; i++)); do grep -q "SERIAL PORT OK" "$INST/vosko/KembLite.Log" 2>/dev/null && break; sleep 0.1; done
grep -q "SERIAL PORT OK" "$INST/vosko/KembLite.Log" || fail "the link did not open: $(cat "$WORK/collector.log")"

press() {
    xdotool windowactivate --sync "$1" 2>/dev/null
    xdotool windowfocus --sync "$1" 2>/dev/null
    xdotool key "$2"
}
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }

MAIN="$(window "^Kemb Tivora" 100)" || fail "no main window"
press "$MAIN" alt+d
DRIVER="$(window "Communication Driver" 50)" || fail "no driver window"
for ((i = 0; i < 30; i++)); do [ -n "$(visible "Communication Driver")" ] && break; sleep 0.1; done
press "$DRIVER" alt+p
for ((i = 0; i < 50; i++)); do TOOL="$(visible "^Tools di programmazione Concentratori KEMB$")"; [ -n "$TOOL" ] && break; sleep 0.1; done
[ -n "$TOOL" ] || fail "&Program did not show the programming window"
sleep 0.5
grab /tmp/tivmodem-proghardware-x.png
# No minimise or maximise: the window asks the window manager for neither function nor button (the Motif
# hints: functions without 8 and 16, decorations without 32 and 64), and its fixed size cannot be maximised.
hints="$(xprop -id "$TOOL" _MOTIF_WM_HINTS | sed 's/.*= //')"
IFS=', ' read -r flags functions decorations _ <<<"$hints"
[ $((functions & 24)) -eq 0 ] && [ $((decorations & 96)) -eq 0 ] ||
    fail "the programming window asks for minimise or maximise: $hints"
case "$(xprop -id "$TOOL" _NET_WM_ALLOWED_ACTIONS)" in
*MAXIMIZE*) fail "the programming window can be maximised" ;;
esac

# "Programma NOR32 - V1.2", the fourth button of the column.
xdotool mousemove --window "$TOOL" 360 165 click 1
LOG="$MODEM/ricevuto.log"
for ((i = 0; i < 100; i++)); do [ "$(grep -c $'\t/SET_' "$LOG")" -ge 6 ] && break; sleep 0.1; done
mapfile -t got < <(grep $'\t/SET_' "$LOG")
expected=("/SET_STAND_BY=5" "/SET_CHANNEL=8" "/SET_CODDITTA=80" "/SET_TIME_OUT=3" "/SET_MAX_TERM=5" "/SET_PARAMETR=B0")
[ "${#got[@]}" -eq 6 ] || fail "the concentrator received: ${got[*]}"
previous=""
for ((n = 0; n < 6; n++)); do
    ms="${got[$n]%%$'\t'*}"
    text="${got[$n]#*$'\t'}"
    [ "$text" = "${expected[$n]}" ] || fail "command $((n + 1)): '$text'"
    if [ "$n" -ge 2 ]; then
        gap=$((ms - previous))
        [ "$gap" -ge 950 ] && [ "$gap" -le 1500 ] || fail "command $((n + 1)) came $gap ms after the one before"
    fi
    previous="$ms"
done
grep -q -- "->:\[-1\]SET_PARAMETR=B0" "$INST/vosko/KembLite.Log" || fail "the trace misses the last command"

# Escape presses EXIT; the collector goes on.
press "$TOOL" Escape
for ((i = 0; i < 30; i++)); do [ -z "$(visible "^Tools di programmazione")" ] && break; sleep 0.1; done
[ -z "$(visible "^Tools di programmazione")" ] || fail "Escape did not close the programming window"
kill -0 "$COLLECTOR" 2>/dev/null || fail "the collector ended"
echo "1 passed, 0 failed"
