#!/usr/bin/env bash
# The real shell on the demo installation under an X server with a window manager: after the login, the
# menu page's "Manutenzione" opens the maintenance menu, its "Imposta Fondo Ludora", given the demo's
# hall-fund password in another case, the hall fund window, and its "Modifica &Apparecchi" the machine window; a grab of the screen
# is left as tests/fondo_xvfb.png. Arguments: the build folder.

set -uo pipefail
BUILD="$1"
# shellcheck source=../../../tests/support/demoxvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/support/demoxvfb.sh"
demo_shell "$BUILD" 1280x1024
fondo="$(sed -n 's/^Password fondo sala (Imposta Fondo Ludora): *\([^ ]*\).*/\1/p' "$WORK/demo.log" | head -1)"
[ -n "$fondo" ] || fail "no hall-fund password in the demo's output"

# The menu page's "Manutenzione", the middle tile of the row in the centre of the maximised window.
eval "$(xdotool getwindowgeometry --shell "$MAIN")"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
MENU="$(window "Manutenzione Archivi" 100)" || fail "the maintenance menu did not open"
# "Imposta Fondo Ludora", the middle button of the menu's lower row; the password prompt; the hall fund.
eval "$(xdotool getwindowgeometry --shell "$MENU")"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT * 3 / 4)) click 1
PROMPT="$(window "Variazione Fondo" 100)" || fail "no password prompt"
xdotool windowfocus --sync "$PROMPT"
xdotool type --delay 30 "$(echo "$fondo" | tr 'A-Z' 'a-z')"
xdotool key Return
FONDO="$(window "Fondo Ludora" 100)" || fail "the hall fund window did not open"
# The menu's access key of "Modifica &Apparecchi".
xdotool windowactivate --sync "$MENU" 2>/dev/null
xdotool windowfocus --sync "$MENU"
xdotool key alt+a
window "Apparecchi ::" 100 >/dev/null || fail "the machine window did not open"
sleep 1
import -window root "$BUILD/tests/fondo_xvfb.png" || fail "no grab"
grep -q "Errore\|errore" "$WORK/ludora.log" && fail "errors in the shell's output"
echo "the hall fund window is open: window $FONDO"
echo "1 passed, 0 failed"
