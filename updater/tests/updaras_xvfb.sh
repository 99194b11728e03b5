#!/usr/bin/env bash
# The real programs on the demo installation under an X server with a window manager. The shell's ribbon button
# "Aggiornamento programma", and then the demo menu's tile of the same name, start bin/UpdaraS on the
# installation and the shell closes; the wizard shows its welcome page with the caption and the program's
# version, and "&Annulla" ends it. Then bin/UpdaraS from its own
# command line: "&Annulla" and the frame end it with 0; a line without "," and a second updater on the same
# installation show their box and end with 1 while the first goes on. Grabs are left in /tmp when ImageMagick is
# installed. Arguments: the build folder.
set -uo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/demoxvfb.sh"
demo_shell "$1" 1920x1080
grab() { if command -v import >/dev/null; then import -window root "$1"; fi; }
sleep 2

INST="$WORK/demo"
PROGRAMMA="$INST/bin/UpdaraS"
VERSIONE="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt")"
TITOLO="..:: Updara IV ::.. {Ludora} - Ver $VERSIONE"

# Clicks at a point of a window's inner area.
clicca() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
}
# "&Annulla" of the wizard: 6450, 4500 twips, 1275 by 375.
annulla() { clicca "$1" 472 312; }
# Waits up to $2 tenths of a second for the process $1 to end.
finisce() {
    local i
    for ((i = 0; i < $2; i++)); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
    return 1
}
# The box of a program titled "UpdaraS": answered with Enter once it shows.
rispondi() {
    local box
    box="$(window "^UpdaraS$" 100)" || fail "no box of UpdaraS: $1"
    sleep 0.3
    grab "/tmp/tivupdaras-$2.png"
    xdotool windowactivate --sync "$box" 2>/dev/null
    xdotool windowfocus --sync "$box" 2>/dev/null
    xdotool key Return
}

# The wizard that the shell has just started through the launcher ($1 says from where): the shell closes, the
# caption and the command line are the program's, the lock is held; "&Annulla" ends the updater and its lock.
dalla_shell() {
    local guida pid riga
    guida="$(window "Updara IV" 100)" || fail "$1 started no wizard"
    finisce "$SHELL_PID" 60 || fail "the shell did not close after $1 started the updater"
    [ "$(xdotool getwindowname "$guida")" = "$TITOLO" ] || fail "caption: $(xdotool getwindowname "$guida")"
    pid="$(xdotool getwindowpid "$guida")"
    riga="$(tr '\0' '|' <"/proc/$pid/cmdline")"
    [ "$riga" = "$PROGRAMMA|$INST/,|" ] || fail "command line: $riga"
    [ -e "$INST/temp/UpdaraS.lock" ] || fail "no lock in the installation's temp"
    sleep 0.5
    grab "/tmp/tivupdaras-$2.png"
    annulla "$guida"
    finisce "$pid" 50 || fail "the wizard's Annulla did not end the updater started by $1"
    [ ! -e "$INST/temp/UpdaraS.lock" ] || fail "the lock stayed"
    echo "$1 started the updater, which ended on Annulla"
}

# The ribbon's "Aggiornamento programma" in the group "Aggiornamento".
clicca "$MAIN" 451 50
dalla_shell "the ribbon button" dal-nastro
# The demo menu page's tile "Aggiornamento programma", at the left end of the first row.
login_shell "$INST" "$(sed -n 's/.*Password: *\([^ ]*\).*/\1/p' "$WORK/demo.log" | head -1)"
sleep 3
grab /tmp/tivupdaras-menu.png
xdotool mousemove 309 607 click 1
dalla_shell "the menu tile" dalla-tessera

# From its own command line: Annulla and the frame give 0.
for fine in annulla cornice; do
    "$PROGRAMMA" "$INST/," >"$WORK/updaras.log" 2>&1 &
    PID=$!
    GUIDA="$(window "Updara IV" 100)" || fail "no wizard ($fine)"
    sleep 0.5
    if [ "$fine" = annulla ]; then annulla "$GUIDA"; else wmctrl -i -c "$GUIDA"; fi
    finisce "$PID" 50 || fail "the updater still runs after $fine"
    wait "$PID"
    ESITO=$?
    [ "$ESITO" -eq 0 ] || fail "exit status $ESITO after $fine"
done
echo "Annulla and the frame end the updater with 0"

# A line without ",": error 5's box, status 1, no wizard.
"$PROGRAMMA" "$INST" >"$WORK/updaras.log" 2>&1 &
PID=$!
rispondi "a line without a comma" senza-virgola
finisce "$PID" 50 || fail "the updater still runs after the box"
wait "$PID"
ESITO=$?
[ "$ESITO" -eq 1 ] || fail "exit status $ESITO without a comma"
! xdotool search --name "Updara IV" >/dev/null 2>&1 || fail "a wizard showed without a comma"

# Two updaters on one installation.
"$PROGRAMMA" "$INST/," >"$WORK/updaras.log" 2>&1 &
PRIMO=$!
GUIDA="$(window "Updara IV" 100)" || fail "no first wizard"
"$PROGRAMMA" "$INST/," >"$WORK/updaras2.log" 2>&1 &
SECONDO=$!
rispondi "the second updater" secondo
finisce "$SECONDO" 50 || fail "the second updater still runs"
wait "$SECONDO"
ESITO=$?
[ "$ESITO" -eq 1 ] || fail "exit status $ESITO of the second updater"
kill -0 "$PRIMO" 2>/dev/null || fail "the first updater ended"
[ "$(xdotool search --name "Updara IV" | wc -l)" -eq 1 ] || fail "two wizards"
annulla "$GUIDA"
finisce "$PRIMO" 50 || fail "the first updater did not end on Annulla"
wait "$PRIMO"
ESITO=$?
[ "$ESITO" -eq 0 ] || fail "exit status $ESITO of the first updater"
echo "a second updater on the installation showed its box and ended with 1"
echo "5 passed, 0 failed"
