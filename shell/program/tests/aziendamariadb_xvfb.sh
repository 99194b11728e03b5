#!/usr/bin/env bash
# The real shell under an X server with a window manager, logging in on a company that tivinstall laid on the
# test server with MariaDB's own settings (lower_case_table_names=1 only): the demo installation gets the
# company "sala", the login preselects it, and the main window opens with the shell connected to the company's
# database. A grab is left as tests/aziendamariadb_xvfb.png. Arguments: the build folder.
set -uo pipefail

BUILD="$1"
# shellcheck source=../../../tests/support/demoxvfb.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../../tests/support/demoxvfb.sh"
SERVER="$BUILD/mariadb-defaults"
DATABASE=tiv_sala_xvfb
[ -s "$SERVER/port" ] && [ -s "$SERVER/password" ] || fail "the server with MariaDB's defaults is not running"
server() { "$(command -v mariadb || command -v mysql)" --no-defaults --socket="$SERVER/mysqld.sock" -uroot -N -e "$1"; }
server "DROP DATABASE IF EXISTS $DATABASE" || fail "the server does not answer"

"$BUILD/bin/tivinstall" --demo "$WORK/sala" --build "$BUILD" >"$WORK/demo.log" 2>&1 || fail "demo not laid"
tivinstall_ditta() {
    "$BUILD/bin/tivinstall" --ditta sala --mariadb \
        "host=127.0.0.1;port=$(cat "$SERVER/port");user=tivtest;database=$DATABASE" "$WORK/sala" <"$SERVER/password"
}
tivinstall_ditta >"$WORK/ditta.log" 2>&1 || { cat "$WORK/ditta.log"; fail "the company was not laid"; }
! grep -qF "$(cat "$SERVER/password")" "$WORK/ditta.log" || fail "tivinstall showed the server's password"
password="$(sed -n 's/^Utente: Administrator Password: *\([^ ]*\).*/\1/p' "$WORK/ditta.log")"
[ -n "$password" ] || fail "no administrator's password in tivinstall's output"

# The login preselects the company last chosen.
mkdir -p "$XDG_CONFIG_HOME/Tivorex"
printf '[Login]\nUser=Administrator\nAzienda=sala\n' >"$XDG_CONFIG_HOME/Tivorex/TivSala.ini"
start_shell "$WORK/sala" 1280x1024 "$password"
sleep 1
import -window root "$BUILD/tests/aziendamariadb_xvfb.png" || fail "no grab"
sessions="$(server "SELECT count(*) FROM information_schema.processlist WHERE db = '$DATABASE'")"
[ "${sessions:-0}" -gt 0 ] || fail "the shell holds no session on the company's database"
grep -q "Errore\|errore\|doesn't exist" "$WORK/ludora.log" && fail "errors in the shell's output"
echo "logged in on sala: window $MAIN, $sessions sessions on $DATABASE"
echo "1 passed, 0 failed"
