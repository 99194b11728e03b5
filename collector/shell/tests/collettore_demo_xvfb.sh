#!/usr/bin/env bash
# The real shell on the demo installation under an X server with a window manager: the menu page's
# "Contatori" opens the meter menu, whose "Importa Da Vosko" starts the demo's own collector; the collector goes
# through its start-up (the splash, the start-up export) to its main window, with its entries in the
# application log and the five empty archive files in its folder; the menu's "Chiudi" ends it. Grabs of the
# screen are left as tests/collettore_demo_xvfb*.png. Arguments: the build folder.

set -uo pipefail
BUILD="$1"
# shellcheck source=../../../tests/support/demoxvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/support/demoxvfb.sh"
demo_shell "$BUILD" 1280x1024
VOSKO="$WORK/demo/vosko"
[ -x "$VOSKO/TivoraRadioSALA" ] || fail "the demo has no collector"
LOGTXT="$VOSKO/log/$(date +%Y)/$(date +%-m)/Log.txt"

# The menu page's "Contatori", the tile at the left of "Archivi" below the middle of the row.
eval "$(xdotool getwindowgeometry --shell "$MAIN")"
xdotool mousemove --sync $((X + WIDTH / 2 - 130)) $((Y + HEIGHT * 82 / 100)) click 1
MENU="$(window "Manutenzione Contatori" 100)" || fail "the meter menu did not open"
xdotool windowactivate --sync "$MENU" 2>/dev/null
eval "$(xdotool getwindowgeometry --shell "$MENU")"
# "Importa Da Vosko": the middle button of the first row.
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 4)) click 1
COLLECTOR_WINDOW="$(window "^Kemb Tivora \{Ludora\}  -  Ver [0-9]+\.[0-9]+\.[0-9]+$" 200)" ||
    fail "no main window of the collector: $(cat "$LOGTXT" 2>/dev/null)"
sleep 1
import -window root "$BUILD/tests/collettore_demo_xvfb.png" || fail "no grab"

P='[0-9]{2}/[0-9]{2}/[0-9]{4}\|[0-9]{2}:[0-9]{2}:[0-9]{2}\|'
expected=(
    "^${P}Start {40}\|"$'\r'"$"
    "^${P}Partenza programma {27}\|$VOSKO/"$'\r'"$"
    "^${P}Apertura database in corso {19}\|Apertura in corso"$'\r'"$"
    "^${P}Apertura database completata {17}\|Apertura completata"$'\r'"$"
    "^${P}Apertura programma {27}\|Inizializzazione"$'\r'"$"
    "^${P}Apertura programma {27}\|Finestra Dati"$'\r'"$"
    "^${P}Apertura programma {27}\|Driver operativo"$'\r'"$"
)
mapfile -t lines <"$LOGTXT"
[ "${#lines[@]}" -eq "${#expected[@]}" ] || fail "not the start's entries: $(cat "$LOGTXT")"
for ((n = 0; n < ${#expected[@]}; n++)); do
    [[ "${lines[$n]}" =~ ${expected[$n]} ]] || fail "log line $((n + 1)): '${lines[$n]}'"
done
for f in AutoMez.dxx Furgone.dxx Concessi.dxx Schedini.dxx AnaGuasti.dxx; do
    [ -f "$VOSKO/$f" ] && [ ! -s "$VOSKO/$f" ] || fail "no empty $f in the collector's folder"
done
[ -z "$(xdotool search --onlyvisible --name "Communication Driver" 2>/dev/null)" ] ||
    fail "the driver window is shown"
echo "the collector's main window is up: window $COLLECTOR_WINDOW"

# The meter menu's "Chiudi" (the last button) ends the collector it started.
xdotool windowactivate --sync "$MENU" 2>/dev/null
eval "$(xdotool getwindowgeometry --shell "$MENU")"
xdotool mousemove --sync $((X + WIDTH * 5 / 6)) $((Y + HEIGHT * 3 / 4)) click 1
for ((i = 0; i < 50; i++)); do
    xdotool search --name "^Kemb Tivora" >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --name "^Kemb Tivora" >/dev/null 2>&1 && fail "the collector did not end with the meter menu"
echo "the meter menu's Chiudi ended the collector"
echo "2 passed, 0 failed"
