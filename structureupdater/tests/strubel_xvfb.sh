#!/usr/bin/env bash
# The real shell on the demo installation under an X server with a window manager: after the login the menu
# page's "Aggiornamento database" tile starts the structure updater through the launcher on the current company,
# which ends by itself with status 0 in the installation's log. A grab is left in /tmp when ImageMagick is
# installed. Arguments: the build folder.
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/demoxvfb.sh"
demo_shell "$1" 1920x1080
grab() { if command -v import >/dev/null; then import -window root "$1"; fi; }
sleep 3

LOG="$WORK/demo/log/Strubel.log"
grab /tmp/tivstrubel-menu.png
# The tile stands at the left end of the first row.
xdotool mousemove 479 646 click 1
for ((i = 0; i < 300; i++)); do
    grep -q " base Fine: " "$LOG" 2>/dev/null && break
    sleep 0.1
done
grep -q " base Avvio$" "$LOG" 2>/dev/null || fail "the tile started no run"
grep -q " base Fine: esito 0$" "$LOG" || fail "the run did not end with 0: $(cat "$LOG")"
for ((i = 0; i < 50; i++)); do xdotool search --name "^Aggiornamento in corso" >/dev/null 2>&1 || break; sleep 0.1; done
! xdotool search --name "^Aggiornamento in corso" >/dev/null 2>&1 || fail "the structure updater's window stayed"
echo "the structure updater ran from the menu page"
echo "1 passed, 0 failed"
