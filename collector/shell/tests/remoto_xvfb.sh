#!/usr/bin/env bash
# The real collector in the remote mode ("…,1,IPADDRESS") on a demo installation of its own, under an X server
# with a window manager, against a remote site on loopback (remoto-prova.sh): its windows driven with the
# keyboard as the operator drives them, and read as a screen reader reads them (tivaccessibile). The program
# trusts the run's authority as a system authority: it runs in a mount namespace of its own in which the
# system's list of authorities also holds the run's one. Grabs of every window are left as
# tests/collettore-remoto-<scenario>-*.png of the build folder.
# Arguments: the build folder, the folder of the fixture's site, the scenario (scarico-invio, invio-rifiutato,
# ftp-fermato, senza-web, ascoltatore-assente).
set -uo pipefail

BUILD="$1"
SITO="$2"
SCENARIO="$3"
HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=../../../tests/support/demoxvfb.sh
source "$HERE/../../../tests/support/demoxvfb.sh"
# shellcheck source=remoto-prova.sh
source "$HERE/remoto-prova.sh"
DIR_PIDS="$WORK/pids"
finish_all() {
    local pid
    if [ -f "$DIR_PIDS" ]; then
        while read -r pid; do kill "$pid" 2>/dev/null; done <"$DIR_PIDS"
    fi
    finish
}
trap finish_all EXIT

[ -s "$SITO/fiducia.pem" ] || fail "the remote site's fixture did not run"
# Without a mount namespace the program cannot be given the run's authority: the test is reported skipped.
if ! unshare --mount --propagation private true 2>/dev/null; then
    echo "SKIPPED: no mount namespace here (it needs root with CAP_SYS_ADMIN)" >&2
    exit 77
fi
FTP_PASSWORD="$(cat "$SITO/password")"
GRABS="$BUILD/tests/collettore-remoto-$SCENARIO"
grab() { import -window root "$GRABS-$1.png" 2>/dev/null || fail "no grab $1"; }

start_x 1280x1024
# A session bus with the accessibility of the session turned on, as a screen reader turns it on.
dbus-daemon --session --fork --nopidfile --print-address=3 --print-pid=4 3>"$WORK/dbus.addr" 4>"$WORK/dbus.pid" ||
    fail "no session bus"
cat "$WORK/dbus.pid" >>"$DIR_PIDS"
DBUS_SESSION_BUS_ADDRESS="$(head -1 "$WORK/dbus.addr")"
export DBUS_SESSION_BUS_ADDRESS
"$BUILD/tests/tivaccessibile" attiva || fail "the accessibility of the session not turned on"

# The installation: a demo with the collector in vosko/, no terminal port.
INST="$WORK/inst"
VOSKO="$INST/vosko"
SCAMBIO="$VOSKO/Vosko"
"$BUILD/bin/tivinstall" --demo "$INST" >"$WORK/inst.log" 2>&1 || fail "no installation laid"
"$BUILD/bin/tivregsvr" "$BUILD/bin/TivoraApplicazione.so" >>"$WORK/inst.log" 2>&1 ||
    fail "the application object not registered"
mkdir -p "$SCAMBIO" "$VOSKO/log"
cp "$BUILD/vosko/TivoraRadioSALA" "$VOSKO/"
printf 'COM=0,9600,n,8,1\r\n' >"$VOSKO/Config.rda"
SETTINGS="$XDG_CONFIG_HOME/Tivorex/Tivora-II.ini"
DOWNLOAD_COMMAND='cmd:=c:\tivora\vosko\tivoraradio.exe c:\tivora\,database\dittabase.mdb,1,mdb'
IMPORT_COMMAND='cmd:=c:\tivora\vosko\Importa.exe'
LOGTXT="$VOSKO/log/$(date +%Y)/$(date +%-m)/Log.txt"
DAY="$SCAMBIO/$(date +%Y)/$(date +%d_%m_%Y)"
CLOSING="$INST/$(date +%Y)/$(date +%-m)/$(date +%-d)"

# Starts the collector in the remote mode; its process id in COLLECTOR.
collector() {
    (cd / && exec unshare --mount --propagation private sh -c \
        'mount --bind "$1" /etc/ssl/certs/ca-certificates.crt && shift && exec "$@"' sh \
        "$SITO/fiducia.pem" "$VOSKO/TivoraRadioSALA" "$INST/,BASE,1,IPADDRESS") >>"$WORK/collector.log" 2>&1 &
    COLLECTOR=$!
    echo "$COLLECTOR" >>"$DIR_PIDS"
}

# The collector's accessible objects into $WORK/tree (and appended to $WORK/trees).
tree() {
    "$BUILD/tests/tivaccessibile" TivoraRadioSALA >"$WORK/tree" 2>/dev/null
    cat "$WORK/tree" >>"$WORK/trees"
}

# Waits up to $2 tenths of a second for a line of the tree that matches the extended expression $1.
wait_tree() {
    local i
    for ((i = 0; i < $2; i++)); do
        tree
        grep -qE -- "$1" "$WORK/tree" && return 0
        sleep 0.1
    done
    return 1
}

# Gives the focus to the window of id $1.
focus() {
    xdotool windowactivate --sync "$1" 2>/dev/null
    xdotool windowfocus --sync "$1" 2>/dev/null
}

# Waits for the box titled $1 whose text holds $2 (an extended expression on the text, its line breaks
# shown as \n); grabs it as $3, keeps its text in BOX and the tree of that moment in $WORK/box.tree, and
# answers it with Return.
answer_box() {
    local id i
    wait_tree "^ *alert( message)? \[$1\]" 600 || fail "no box \"$1\": $(cat "$WORK/tree")"
    cp "$WORK/tree" "$WORK/box.tree"
    BOX="$(sed -n -E "/^ *alert( message)? \[$1\]/,\$p" "$WORK/tree" | grep -m1 -E '^ *label \[.+\]$' | sed 's/^ *label \[\(.*\)\]$/\1/')"
    [[ "$BOX" =~ $2 ]] || fail "the box \"$1\" reads '$BOX'"
    sleep 0.3
    grab "$3"
    # The box is the newest window of its title (the download's final box has the window's own title).
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | sort -n | tail -1)"
    [ -n "$id" ] || fail "no window for the box \"$1\""
    focus "$id"
    xdotool key Return
    for ((i = 0; i < 50; i++)); do
        tree
        grep -qE "^ *alert( message)? \[$1\]" "$WORK/tree" || break
        sleep 0.1
    done
    [ "$i" -lt 50 ] || fail "the box \"$1\" did not close with Return"
    echo "box \"$1\": $BOX"
}

# The settings window: waits for it, grabs it as $1 and types the values that follow into its five boxes
# (each added to what the box holds), then Connect. A value "-", or none, leaves its box alone; "=text"
# replaces what the box holds.
configure() {
    local config value
    config="$(window "^Configurazioni$" 200)" || fail "no settings window: $(cat "$WORK/collector.log")"
    wait_tree '^ *push button \[Connect\]' 100 || fail "the settings window is not read"
    cp "$WORK/tree" "$WORK/config.tree"
    focus "$config"
    local shot="$1" values=("${@:2}")
    while [ "${#values[@]}" -lt 5 ]; do values+=(-); done
    for value in "${values[@]}"; do
        case "$value" in
        -) ;;
        =*)
            xdotool key ctrl+a BackSpace
            xdotool type --delay 20 -- "${value#=}"
            ;;
        *) xdotool type --delay 20 -- "$value" ;;
        esac
        xdotool key Tab
    done
    grab "$shot"
    # The focus is on Connect now.
    xdotool key space
}

# True when the application log holds the entry of message $1 and detail $2, continued by the text $3.
logged() {
    grep -A1 -E "\|$1 *\|$2"$'\r'"$" "$LOGTXT" | grep -qxF -- "$(printf '%19s|%s\r' '' "$3")"
}

# Checks that file $1 holds exactly the bytes of the text $2.
holds() {
    cmp -s "$1" <(printf '%s' "$2")
}

# The FTP sessions of user $1 in log $2 were secured: each started TLS before the login and protected its
# data connections; at least $3 of them.
secured() {
    local sessions session n=0
    sessions="$(grep -F "[$1] USER '$1' logged in." "$2" | sed 's/.*:pyftpdlib:\([0-9.:]*\)-.*/\1/' | sort -u)"
    for session in $sessions; do
        grep -F "$session-[] -> 234 AUTH" "$2" >/dev/null || return 1
        grep -F "$session-[$1] -> 200 Protection set to Private" "$2" >/dev/null || return 1
        grep -F "$session-[$1] <- PROT C" "$2" >/dev/null && return 1
        n=$((n + 1))
    done
    [ "$n" -ge "$3" ]
}

# No file of the installation, no output of the collector and no window text read holds the FTP password.
password_nowhere() {
    grep -rlF -- "$FTP_PASSWORD" "$INST" "$WORK/collector.log" "$WORK/trees" 2>/dev/null &&
        fail "the FTP password is written above"
    grep -qF -- "$FTP_PASSWORD" "$SETTINGS" || fail "the password is not in the settings"
}

# The names of the download fetched byte-identical from the fixture's remote folder, and nothing else.
five_fetched() {
    local f
    for f in Giochi.dxx Locali.dxx dxx.mdb ce.ob3 Vecchi.DXX.bak; do
        cmp -s "$SCAMBIO/$f" "$SITO/ftp/Vosko/$f" || fail "$f not fetched as the server holds it"
    done
    # Nothing else: no readme.txt, no file of a refused name, nothing half-written.
    [ "$(cd "$SCAMBIO" && ls -A | LC_ALL=C sort | tr '\n' ' ')" = \
        "$(date +%Y) Giochi.dxx Locali.dxx Vecchi.DXX.bak ce.ob3 dxx.mdb sxx.mdb " ] ||
        fail "the exchange folder holds $(ls -A "$SCAMBIO")"
    [ ! -e "$VOSKO/x.dxx" ] && [ ! -e "$INST/x.dxx" ] || fail "../x.dxx was fetched"
    grep -E 'RETR .*(x\.dxx|b\.dxx)' "$SITO/ftp.log" && fail "the server was asked for a refused name"
}

REFUSED='^\\nNome di file non accettato: \.\./x\.dxx\\nNome di file non accettato: a/b\.dxx$'
passed=0

case "$SCENARIO" in
scarico-invio)
    # First use: no settings; the download with the address typed between blanks; the upload at the end.
    [ ! -e "$SETTINGS" ] || fail "settings before the first use"
    random_file 30000 "$VOSKO/sxx.mdb"
    printf 'archivi di ieri' >"$SCAMBIO/dxx.mdb"
    listener "$SITO_COMUNE" "$WORK/ascoltatore"
    collector
    configure config "  $SITO_COMUNE " "$LISTENER_PORT" "sala.dns " " $UTENTE_FTP" "$FTP_PASSWORD"
    for box in "Indirizzo IP" Porta DNS "Utente FTP" "Password FTP"; do
        grep -qxE "^ *text \[$box\] testo \[\]" "$WORK/config.tree" || fail "the box $box is not empty at first use"
    done
    passed=$((passed + 1))

    window "^Connessione al sistema remoto$" 100 >/dev/null || fail "no download window"
    wait_tree '^ *label \[\.\.\.  Creazione file in corso\]' 100 || fail "the download window is not read"
    # Within the wait for the remote export: the first three steps over, the download to come.
    sleep 5
    grab scarico
    answer_box "Connessione al sistema remoto" "$REFUSED" scarico-fine
    # The progress bar as the box found it: five files of 25.
    sed -n -E '/^ *alert( message)? \[Connessione al sistema remoto\]/q;p' "$WORK/box.tree" |
        grep -qE '^ *progress bar .* valore 5$' || fail "Bar1 not at 5: $(grep 'progress bar' "$WORK/box.tree")"
    MAIN="$(window "^Kemb Tivora" 200)" || fail "no main window after the download"
    five_fetched
    holds "$WORK/ascoltatore/connessione-1" "$DOWNLOAD_COMMAND" || fail "the listener got $(od -c "$WORK/ascoltatore/connessione-1")"
    # Backups of the exchange folder as the download found it, in today's day folder.
    backups="$(cd "$DAY" && echo *)"
    [[ "$backups" =~ ^dxx[0-9]{1,3}\.mdb\ sxx[0-9]{1,3}\.mdb$ ]] || fail "backups: $backups"
    holds "$DAY"/dxx*.mdb 'archivi di ieri' || fail "the backup of dxx.mdb is not the earlier file"
    cmp -s "$DAY"/sxx*.mdb "$VOSKO/sxx.mdb" || fail "the backup of sxx.mdb is not the program folder's copy"
    [ -d "$CLOSING" ] || fail "no closing folder $CLOSING"
    grep -q "Scarico il file: Giochi.dxx" "$LOGTXT" || fail "no download in the log"
    [ "$(grep -c "Scarico il file: " "$LOGTXT")" -eq 5 ] || fail "not five files in the log"
    secured "$UTENTE_FTP" "$SITO/ftp.log" 1 || fail "an FTP session without TLS"
    passed=$((passed + 1))

    # The settings: stored trimmed, private. The final box held no probe error: the web service was found at
    # the stored address.
    [ "$(stat -c %a "$SETTINGS")" = 600 ] || fail "the settings file is $(stat -c %a "$SETTINGS")"
    grep -qx "IndirizzoIP=$SITO_COMUNE" "$SETTINGS" && grep -qx "DNS=sala.dns" "$SETTINGS" &&
        grep -qx "UtenteFTP=$UTENTE_FTP" "$SETTINGS" || fail "settings not stored trimmed: $(grep -v Password "$SETTINGS")"
    passed=$((passed + 1))

    # The main window's close box uploads the collected data, asks for the import and ends the program.
    grab principale
    wmctrl -i -c "$MAIN"
    window "^Scarico dati remoto$" 100 >/dev/null || fail "no upload window"
    wait_tree '^ *label \[\.\.\.  Invio File in corso Attendere\]' 100 || fail "the upload window is not read"
    # Within the wait for the remote import: the upload over.
    sleep 5
    grab invio
    ended "$COLLECTOR" 600 || fail "the collector did not end after the upload: $(cat "$WORK/tree")"
    [ "$CODE" -eq 0 ] || fail "the collector ended with $CODE"
    cmp -s "$SITO/ftp/Vosko/sxx.mdb" "$VOSKO/sxx.mdb" || fail "the remote sxx.mdb is not the collected data"
    [ ! -e "$SCAMBIO/sxx.mdb" ] || fail "sxx.mdb left in the exchange folder"
    for f in "$DAY"/sxx*.mdb; do cmp -s "$f" "$VOSKO/sxx.mdb" || fail "backup $f"; done
    sxx=("$DAY"/sxx*.mdb)
    [ "${#sxx[@]}" -eq 2 ] || fail "not a backup of sxx.mdb for each transfer"
    holds "$WORK/ascoltatore/connessione-2" "$IMPORT_COMMAND" || fail "the listener got $(od -c "$WORK/ascoltatore/connessione-2")"
    [ ! -e "$WORK/ascoltatore/connessione-3" ] || fail "a third connection to the listener"
    secured "$UTENTE_FTP" "$SITO/ftp.log" 2 || fail "an FTP session without TLS"
    password_nowhere
    passed=$((passed + 1))
    ;;

invio-rifiutato)
    # A read-only remote folder: the upload fails, the data stays, no import is asked for; the next start
    # keeps it before copying the program folder's database.
    random_file 30000 "$VOSKO/sxx.mdb"
    cp "$VOSKO/sxx.mdb" "$WORK/raccolta"
    listener "$SITO_COMUNE" "$WORK/ascoltatore"
    collector
    configure config "$SITO_COMUNE" "$LISTENER_PORT" "" lettore "$FTP_PASSWORD"
    answer_box "Connessione al sistema remoto" "$REFUSED" scarico-fine
    MAIN="$(window "^Kemb Tivora" 200)" || fail "no main window after the download"
    five_fetched
    wmctrl -i -c "$MAIN"
    answer_box "Scarico Dati" '^Impossibile copiare il file!$' invio-rifiutato
    answer_box "Scarico dati remoto" \
        '^\\nImpossibile copiare il file! .+\\nImportazione remota non avviata: invio del file non riuscito\.$' \
        invio-fine
    ended "$COLLECTOR" 100 || fail "the collector did not end after the upload"
    [ "$CODE" -eq 0 ] || fail "the collector ended with $CODE"
    cmp -s "$SCAMBIO/sxx.mdb" "$WORK/raccolta" || fail "the collected data left the exchange folder"
    ! cmp -s "$SITO/ftp/Vosko/sxx.mdb" "$WORK/raccolta" 2>/dev/null || fail "the read-only folder took the data"
    holds "$WORK/ascoltatore/connessione-1" "$DOWNLOAD_COMMAND" || fail "the listener got $(od -c "$WORK/ascoltatore/connessione-1")"
    [ ! -e "$WORK/ascoltatore/connessione-2" ] || fail "the import was asked for: $(od -c "$WORK/ascoltatore/connessione-2")"
    grep -q "Errore scarifo file su server remoto *|FTP error" "$LOGTXT" || fail "no upload error in the log"
    secured lettore "$SITO/ftp.log" 2 || fail "an FTP session without TLS"
    passed=$((passed + 1))

    # The next start, with a new collection in the program folder and a port box "abc": the unsent data goes
    # to the day folder before the copy, and the command link cannot even be set up.
    random_file 30000 "$VOSKO/sxx.mdb"
    : >"$WORK/collector.log"
    collector
    configure riavvio - "=abc"
    grep -qE "^ *text \[Indirizzo IP\] testo \[$SITO_COMUNE\]$" "$WORK/config.tree" &&
        grep -qE "^ *text \[Utente FTP\] testo \[lettore\]$" "$WORK/config.tree" ||
        fail "the stored values not shown: $(cat "$WORK/config.tree")"
    answer_box TivoraRadioSALA "^Il server non è raggiungibile\. Lanciare l'icona di attesa sul server\.$" porta-abc
    ended "$COLLECTOR" 100 || fail "the collector did not end"
    [ "$CODE" -eq 3 ] || fail "the collector ended with $CODE"
    cmp -s "$SCAMBIO/sxx.mdb" "$VOSKO/sxx.mdb" || fail "the program folder's database not copied"
    kept="$(sed -n 's/.*|Dati non inviati salvati in *|\(.*\)\r$/\1/p' "$LOGTXT")"
    [[ "$kept" == "$DAY"/sxx*.mdb ]] && cmp -s "$kept" "$WORK/raccolta" || fail "the unsent data not kept: '$kept'"
    [ ! -e "$WORK/ascoltatore/connessione-2" ] || fail "a connection to the listener"
    password_nowhere
    passed=$((passed + 1))
    ;;

ftp-fermato)
    # A site of its own whose FTP server stops in the middle of a file, and whose web service answers with a
    # page that is not a service description.
    ADDR=127.0.88.3
    certificate "$SITO" "$ADDR" "$WORK/server.pem" || fail "no certificate"
    random_file 2000000 "$WORK/ftp/Vosko/Giochi.dxx"
    random_file 1000 "$WORK/ftp/Vosko/Locali.dxx"
    ftp_server "$ADDR" "$WORK/ftp" "$WORK/ftp.log" "$WORK/server.pem" lento || fail "no FTP server"
    http_server "$BUILD" "$ADDR" "$WORK/http" || fail "no HTTP server"
    printf '<html><body>Sala</body></html>' >"$WORK/http/www/global.wsdl"
    listener "$ADDR" "$WORK/ascoltatore"
    printf 'precedente' >"$SCAMBIO/Giochi.dxx"
    collector
    configure config "$ADDR" "$LISTENER_PORT" "" "$UTENTE_FTP" "$FTP_PASSWORD"
    # The file being fetched has no name yet: the program's open descriptor shows how much of it arrived.
    for ((i = 0; i < 400; i++)); do
        arrived=0
        for fd in /proc/"$COLLECTOR"/fd/*; do
            [[ "$(readlink "$fd")" == "$SCAMBIO/"* ]] && arrived="$(stat -L -c %s "$fd" 2>/dev/null || echo 0)"
        done
        [ "$arrived" -gt 20000 ] && break
        sleep 0.1
    done
    [ "$i" -lt 400 ] || fail "the transfer did not start"
    kill "$FTP_PID"
    answer_box "Connessione al sistema remoto" \
        '^\\nLa risposta non è una descrizione WSDL\\nImpossibile scaricare il file Giochi\.dxx: .+\\nImpossibile scaricare il file Locali\.dxx: .+$' \
        fine
    window "^Kemb Tivora" 200 >/dev/null || fail "no main window after the download"
    holds "$SCAMBIO/Giochi.dxx" precedente || fail "the earlier Giochi.dxx was replaced"
    [ "$(cd "$SCAMBIO" && ls -A)" = "$(date +%Y)"$'\n'Giochi.dxx ] ||
        fail "the exchange folder holds $(ls -A "$SCAMBIO")"
    logged "Errore collegamento server" Connessione "La risposta non è una descrizione WSDL" ||
        fail "no probe error in the log: $(cat "$LOGTXT")"
    grep -q "Impossibile scaricare il file Giochi.dxx *|errore" "$LOGTXT" || fail "no failed file in the log"
    kill "$COLLECTOR"
    passed=$((passed + 1))
    ;;

senza-web)
    # A site of its own without a web service: the rest runs and the box holds the probe's error.
    ADDR=127.0.88.4
    certificate "$SITO" "$ADDR" "$WORK/server.pem" || fail "no certificate"
    random_file 5000 "$WORK/ftp/Vosko/Giochi.dxx"
    ftp_server "$ADDR" "$WORK/ftp" "$WORK/ftp.log" "$WORK/server.pem" || fail "no FTP server"
    listener "$ADDR" "$WORK/ascoltatore"
    collector
    configure config "$ADDR" "$LISTENER_PORT" "" "$UTENTE_FTP" "$FTP_PASSWORD"
    answer_box "Connessione al sistema remoto" '^\\n.{10,}$' fine
    probe="${BOX#\\n}"
    logged "Errore collegamento server" Connessione "$probe" ||
        fail "the probe's error '$probe' is not the log's: $(cat "$LOGTXT")"
    window "^Kemb Tivora" 200 >/dev/null || fail "no main window after the download"
    cmp -s "$SCAMBIO/Giochi.dxx" "$WORK/ftp/Vosko/Giochi.dxx" || fail "Giochi.dxx not fetched"
    holds "$WORK/ascoltatore/connessione-1" "$DOWNLOAD_COMMAND" || fail "the listener got $(od -c "$WORK/ascoltatore/connessione-1")"
    [ -d "$CLOSING" ] || fail "no closing folder"
    kill "$COLLECTOR"
    passed=$((passed + 1))
    ;;

ascoltatore-assente)
    # A site of its own: the web service, a listener on the FTP port that only counts connections, and no
    # remote listener.
    ADDR=127.0.88.5
    http_server "$BUILD" "$ADDR" "$WORK/http" || fail "no HTTP server"
    printf '%s' "$VALID_WSDL" >"$WORK/http/www/global.wsdl"
    background "$WORK/ftp21.out" /usr/bin/python3 "$HERE/ascoltatore-prova.py" "$ADDR" 21 "$WORK/ftp21"
    [ "$(port_of "$WORK/ftp21.out")" = 21 ] || fail "nothing on port 21"
    listener "$ADDR" "$WORK/chiuso"
    CLOSED_PORT="$LISTENER_PORT"
    kill "$LAST_PID"

    # Esc on the settings window ends the program, nothing asked of the site.
    collector
    config="$(window "^Configurazioni$" 200)" || fail "no settings window"
    wait_tree '^ *push button \[Connect\]' 100 || fail "the settings window is not read"
    grab esc
    focus "$config"
    xdotool type --delay 20 "$ADDR"
    xdotool key Escape
    ended "$COLLECTOR" 50 || fail "Esc did not end the program"
    [ "$CODE" -eq 0 ] || fail "Esc ended the program with $CODE"
    [ -z "$(ls "$WORK/http/richieste" 2>/dev/null)" ] && [ -z "$(ls "$WORK/ftp21")" ] || fail "Esc reached the site"
    [ ! -e "$SETTINGS" ] || fail "Esc stored the settings"
    passed=$((passed + 1))

    # The listener's port closed: the command cannot be sent, the program ends with status 3 before the
    # download and the closing step.
    collector
    configure config "$ADDR" "$CLOSED_PORT" "" "$UTENTE_FTP" "$FTP_PASSWORD"
    answer_box TivoraRadioSALA \
        "^(Server remoto non attivo\. Lanciare l'icona sul server remoto|Il server non è raggiungibile\. Lanciare l'icona di attesa sul server\.)$" \
        porta-chiusa
    ended "$COLLECTOR" 100 || fail "the collector did not end"
    [ "$CODE" -eq 3 ] || fail "the collector ended with $CODE"
    [ -z "$(ls "$WORK/ftp21")" ] || fail "the FTP port was reached"
    [ ! -e "$CLOSING" ] || fail "the closing step ran"
    password_nowhere
    passed=$((passed + 1))
    ;;

*) fail "unknown scenario $SCENARIO" ;;
esac

echo "$passed passed, 0 failed"
