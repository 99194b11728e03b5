#!/usr/bin/env bash
# The real shell on the demo installation under an X server with a window manager, on a 1280 x 1024 screen: every
# tile at the ends of the menu page's two rows is on the screen and opens its window through the launcher, and
# the window closes again from its frame. Grabs are left in /tmp when ImageMagick is installed.
# Arguments: the build folder.
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/support/demoxvfb.sh"
demo_shell "$1" 1280x1024
grab() { if command -v import >/dev/null; then import -window root "$1"; fi; }
sleep 3
grab /tmp/tivtessere-menu.png

# x, y of the tile's middle on the screen, the window's caption, a short name for the grab.
tessere=(
    "250 580 ..:: Gestione Stampe Cassa ::.. stampe"
    "120 836 ..:: Gestione Conteggio Moneta ::.. conteggio"
    "250 836 ..:: POS   versamenti con carte di credito/debito ::.. pos"
    "1030 836 ..:: Gestione Refill ::.. refill"
    "1160 836 ..:: Gestione Hopper ::.. hopper"
    "1030 580 ..:: Versamenti in banca ::.. versamenti"
)
for t in "${tessere[@]}"; do
    read -r x y resto <<<"$t"
    nome="${resto##* }"
    titolo="${resto% *}"
    xdotool mousemove "$x" "$y" click 1
    ID="$(window "^${titolo//./\\.}\$" 150)" || { grab "/tmp/tivtessere-$nome.png"; fail "the tile at $x,$y opened no \"$titolo\""; }
    sleep 1
    grab "/tmp/tivtessere-$nome.png"
    wmctrl -i -c "$ID"
    for ((i = 0; i < 50; i++)); do xdotool search --name "^${titolo//./\\.}\$" >/dev/null 2>&1 || break; sleep 0.1; done
    ! xdotool search --name "^${titolo//./\\.}\$" >/dev/null 2>&1 || { grab "/tmp/tivtessere-$nome-chiusa.png"; fail "\"$titolo\" stayed open"; }
    echo "$nome: opened from its tile and closed"
done
echo "1 passed, 0 failed"
