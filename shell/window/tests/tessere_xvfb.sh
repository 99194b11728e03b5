#!/usr/bin/env bash
# The real shell on the demo installation under an X server with a window manager, on a 1280 x 1024 screen: every
# tile at the ends of the menu page's two rows is on the screen and opens its window through the launcher, and
# the window closes again from its frame. The two bank deposit windows share their caption: a grab of each
# (ImageMagick) tells them apart by the lower row of their type buttons, which the vault form leaves empty.
# Grabs are left in /tmp. Arguments: the build folder.
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/support/demoxvfb.sh"
for tool in import convert; do command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }; done
demo_shell "$1" 1280x1024
grab() { import -window root "$1"; }
# The colour "r,g,b" at x $2, y $3 of the picture $1.
colore() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)],%[fx:int(255*p{$2,$3}.g+0.5)],%[fx:int(255*p{$2,$3}.b+0.5)]" info:; }
# The idle colour of the deposit forms' type buttons.
libero="0,128,128"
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
    "1160 580 ..:: Versamenti in banca ::.. caveau"
)
for t in "${tessere[@]}"; do
    read -r x y resto <<<"$t"
    nome="${resto##* }"
    titolo="${resto% *}"
    xdotool mousemove "$x" "$y" click 1
    ID="$(window "^${titolo//./\\.}\$" 150)" || { grab "/tmp/tivtessere-$nome.png"; fail "the tile at $x,$y opened no \"$titolo\""; }
    sleep 1
    grab "/tmp/tivtessere-$nome.png"
    if [ "$nome" = versamenti ] || [ "$nome" = caveau ]; then
        # A point of the upper and of the lower row of the type buttons' grid, under the title band.
        foto="/tmp/tivtessere-$nome-finestra.png"
        import -window "$ID" "$foto"
        altezza="$(convert "$foto" -format '%h' info:)"
        alto="$(colore "$foto" 40 200)"
        basso="$(colore "$foto" 40 $((altezza - 40)))"
        [ "$alto" = "$libero" ] || fail "the upper row of \"$nome\" shows $alto"
        if [ "$nome" = versamenti ]; then
            [ "$basso" = "$libero" ] || fail "the hall-cash form's lower row shows $basso"
        else
            [ "$basso" != "$libero" ] || fail "the vault form's lower row is not empty"
        fi
    fi
    wmctrl -i -c "$ID"
    for ((i = 0; i < 50; i++)); do xdotool search --name "^${titolo//./\\.}\$" >/dev/null 2>&1 || break; sleep 0.1; done
    ! xdotool search --name "^${titolo//./\\.}\$" >/dev/null 2>&1 || { grab "/tmp/tivtessere-$nome-chiusa.png"; fail "\"$titolo\" stayed open"; }
    echo "$nome: opened from its tile and closed"
done
echo "1 passed, 0 failed"
