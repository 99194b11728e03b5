#!/usr/bin/env bash
# The remote site of the remote mode's tests, on loopback addresses of their own (Linux routes all of
# 127.0.0.0/8 to lo): the program speaks FTP on port 21 and asks for the web service on port 80, so each server
# of a site listens there on its site's address; the remote listener takes a free port of it.
#
# Run as a program it is the fixture of those tests:
#   remoto-prova.sh start|stop DIR BUILD
# start makes the run's authority (DIR/tls/ca.pem), the trust list that stands for the system's in the
# program's namespace (DIR/fiducia.pem: the system's authorities and the run's), an FTP password (DIR/password)
# and the shared site 127.0.88.1: the FTP server with TLS on DIR/ftp (its log DIR/ftp.log) and the scripted
# HTTP server serving a valid global.wsdl (its requests under DIR/http/richieste). stop ends them.
#
# Sourced, it gives the tests the same pieces for sites of their own: certificate, ftp_server, http_server,
# listener. Each server's process id goes to DIR_PIDS (a file), so that its starter can end it.

REMOTO_PROVA_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
FTP_SERVER_PROVA="$REMOTO_PROVA_DIR/../../../tests/support/ftp-server-prova.py"
# The site of the fixture and the FTP users of its tests.
SITO_COMUNE=127.0.88.1
UTENTE_FTP=raccolta
VALID_WSDL='<?xml version="1.0" encoding="UTF-8"?>
<definitions xmlns="http://schemas.xmlsoap.org/wsdl/" name="Vosko"/>'

# A key and a certificate for the address $2 in one file $3, signed by the authority of folder $1.
certificate() {
    local tls="$1/tls" out="$3"
    openssl req -newkey rsa:2048 -nodes -subj "/CN=$2" -keyout "$out.key" -out "$out.csr" >/dev/null 2>&1 &&
        printf 'subjectAltName=IP:%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$2" \
            >"$out.ext" &&
        openssl x509 -req -in "$out.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca.key" -CAcreateserial -days 2 \
            -extfile "$out.ext" -out "$out.crt" >/dev/null 2>&1 &&
        cat "$out.crt" "$out.key" >"$out" && rm -f "$out.key" "$out.csr" "$out.ext" "$out.crt"
}

# Waits for the line "porta <n>" in file $1; prints n.
port_of() {
    local i
    for ((i = 0; i < 100; i++)); do
        if grep -q '^porta [0-9]' "$1" 2>/dev/null; then
            sed -n 's/^porta \([0-9]*\).*/\1/p' "$1" | head -1
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# Starts in the background, in a session of its own, the command that follows; its output to $1. The process
# id is appended to the file DIR_PIDS.
background() {
    local out="$1"
    shift
    setsid "$@" >"$out" 2>&1 </dev/null &
    echo $! >>"$DIR_PIDS"
    LAST_PID=$!
}

# The FTP server on address $1 port 21 with root $2, log $3 and certificate $4; the password in FTP_PASSWORD;
# with $5 "lento" data goes at 100 KB/s; the names of $6 (one a line) are listed in /Vosko beside its files.
ftp_server() {
    local out="$3.out"
    TIV_FTP_UTENTE="$UTENTE_FTP" TIV_FTP_PASSWORD="$FTP_PASSWORD" TIV_FTP_INDIRIZZO="$1" TIV_FTP_PORTA=21 \
        TIV_FTP_LENTO="$([ "${5:-}" = lento ] && echo 1)" TIV_FTP_ELENCO="${6:-}" \
        background "$out" /usr/bin/python3 "$FTP_SERVER_PROVA" "$2" "$4" "$3"
    # shellcheck disable=SC2034 # for the tests that stop it
    FTP_PID=$LAST_PID
    [ "$(port_of "$out")" = 21 ] || { cat "$out" >&2; return 1; }
}

# The scripted HTTP server of build $1 on address $2 port 80, folder $3 (files under $3/www).
http_server() {
    local out="$3.out"
    mkdir -p "$3/www"
    background "$out" "$1/tests/tivhttpdifettoso" "$3" "$2" 80
    [ "$(port_of "$out")" = 80 ] || { cat "$out" >&2; return 1; }
}

# The recording listener on address $1, a free port, writing under folder $2; its port in LISTENER_PORT.
listener() {
    background "$2.out" /usr/bin/python3 "$REMOTO_PROVA_DIR/ascoltatore-prova.py" "$1" 0 "$2"
    # shellcheck disable=SC2034 # for the tests that type it
    LISTENER_PORT="$(port_of "$2.out")" || { cat "$2.out" >&2; return 1; }
}

# Random bytes: $1 of them into file $2.
random_file() {
    mkdir -p "$(dirname "$2")"
    head -c "$1" /dev/urandom >"$2"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    action="${1:?start or stop}"
    dir="${2:?folder}"
    build="${3:?build folder}"
    mkdir -p "$dir"
    dir="$(cd "$dir" && pwd)"
    DIR_PIDS="$dir/pids"
    stop_all() {
        local pid
        [ -f "$DIR_PIDS" ] || return 0
        while read -r pid; do kill "$pid" 2>/dev/null || true; done <"$DIR_PIDS"
        rm -f "$DIR_PIDS"
    }
    case "$action" in
    stop)
        stop_all
        exit 0
        ;;
    start) ;;
    *)
        echo "usage: $0 start|stop DIR BUILD" >&2
        exit 2
        ;;
    esac
    stop_all
    rm -rf "$dir/tls" "$dir/ftp" "$dir/http" "$dir"/*.log "$dir"/*.out
    mkdir -p "$dir/tls"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Tivorex remote site test authority" \
        -keyout "$dir/tls/ca.key" -out "$dir/tls/ca.pem" >/dev/null 2>&1
    cat /etc/ssl/certs/ca-certificates.crt "$dir/tls/ca.pem" >"$dir/fiducia.pem"
    (umask 077 && head -c 12 /dev/urandom | base64 | tr -d '/+=' >"$dir/password")
    FTP_PASSWORD="$(cat "$dir/password")"
    certificate "$dir" "$SITO_COMUNE" "$dir/tls/comune.pem"

    # The remote folder: the archive files, a file that is not one, and two names no local file may take,
    # each of them a file the server would send if asked.
    for f in Giochi.dxx:180000 Locali.dxx:70000 dxx.mdb:250000 ce.ob3:9000 readme.txt:300 Vecchi.DXX.bak:40000; do
        random_file "${f#*:}" "$dir/ftp/Vosko/${f%%:*}"
    done
    random_file 100 "$dir/ftp/x.dxx"
    random_file 100 "$dir/ftp/Vosko/a/b.dxx"
    ftp_server "$SITO_COMUNE" "$dir/ftp" "$dir/ftp.log" "$dir/tls/comune.pem" "" $'../x.dxx\na/b.dxx'
    http_server "$build" "$SITO_COMUNE" "$dir/http"
    printf '%s' "$VALID_WSDL" >"$dir/http/www/global.wsdl"
    echo "remote site $SITO_COMUNE: FTP with TLS on 21, HTTP on 80"
fi
