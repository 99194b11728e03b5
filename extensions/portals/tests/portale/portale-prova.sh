#!/usr/bin/env bash
# Starts or stops the test portal of a test run:
#   portale-prova.sh start|stop DIR
# The certificate for 127.0.0.1 is made for this run by openssl and trusted only in the NSS database of the
# home folder DIR/home, which the portal tests give their browser; DIR/porte receives the three ports.
set -euo pipefail
action="${1:?start or stop}"
dir="${2:?folder}"
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"

stop() {
    [ -f "$dir/pid" ] || return 0
    local pid; pid="$(cat "$dir/pid")"
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$dir/pid" "$dir/porte"
}

case "$action" in
stop) stop; exit 0 ;;
start) ;;
*) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac

stop
rm -rf "$dir/home" "$dir/tls"
mkdir -p "$dir/home/.pki/nssdb" "$dir/tls"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Tivorex test portal" \
    -addext "subjectAltName=IP:127.0.0.1" -addext "basicConstraints=critical,CA:TRUE" \
    -keyout "$dir/tls/key.pem" -out "$dir/tls/cert.pem" >/dev/null 2>&1
certutil -N -d "sql:$dir/home/.pki/nssdb" --empty-password
certutil -A -d "sql:$dir/home/.pki/nssdb" -n "Tivorex test portal" -t "CP,," -i "$dir/tls/cert.pem"
[ -f "$dir/config.json" ] || echo '{}' >"$dir/config.json"
python3 "$(dirname "${BASH_SOURCE[0]}")/portaleprova.py" "$dir/tls/cert.pem" "$dir/tls/key.pem" \
    "$dir/config.json" "$dir/porte" >"$dir/portale.log" 2>&1 &
echo $! >"$dir/pid"
for _ in $(seq 1 100); do [ -f "$dir/porte" ] && exit 0; sleep 0.1; done
echo "the test portal did not start" >&2
exit 1
