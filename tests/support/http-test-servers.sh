#!/usr/bin/env bash
# Starts or stops the web servers of a test run:
#   http-test-servers.sh start|stop DIR
# nginx serves the folder DIR/www (with the update list ludora/UpdSala/live.tiv) on a free loopback port (written to DIR/port) and with TLS on a second one
# (DIR/tlsport), with a certificate for "localhost" only, signed by an authority made for this run
# (DIR/ca.pem), which nothing but the tests' own clients trust. tinyproxy listens on a third port
# (DIR/proxyport) and lets only loopback clients in. Each keeps its own log under DIR: nginx DIR/access.log
# (client address, request line and the proxy's "Via"), tinyproxy DIR/tinyproxy.log.
set -euo pipefail

action="${1:?start or stop}"
dir="${2:?folder}"
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"

# shellcheck source=find-prog.sh
. "$(dirname "${BASH_SOURCE[0]}")/find-prog.sh"

stop_pid() {
    local file="$1"
    [ -f "$file" ] || return 0
    local pid; pid="$(cat "$file")"
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    rm -f "$file"
}

stop_servers() {
    stop_pid "$dir/nginx.pid"
    stop_pid "$dir/tinyproxy.pid"
    rm -f "$dir/port" "$dir/tlsport" "$dir/proxyport"
}

case "$action" in
stop)
    stop_servers
    exit 0
    ;;
start) ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac

stop_servers
nginx="$(find_prog nginx)" || { echo "nginx not found (Debian nginx-light)" >&2; exit 1; }
tinyproxy="$(find_prog tinyproxy)" || { echo "tinyproxy not found" >&2; exit 1; }
openssl="$(find_prog openssl)" || { echo "openssl not found" >&2; exit 1; }

free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()'
}
port="$(free_port)"
tlsport="$(free_port)"
proxyport="$(free_port)"
while [ "$tlsport" = "$port" ]; do tlsport="$(free_port)"; done
while [ "$proxyport" = "$port" ] || [ "$proxyport" = "$tlsport" ]; do proxyport="$(free_port)"; done

mkdir -p "$dir/www" "$dir/temp" "$dir/tls"
# The update channel that the tests fetch: a list with CR LF endings and bytes above 127.
mkdir -p "$dir/www/ludora/UpdSala"
printf '[Aggiornamenti]\r\n\\bin\\TivConteggi.so,1,|30000000,-1234567890\r\n\\Parametri\\Ludora.mdb,1,|30000000,-1\r\n\xe8\xff\x00\r\n' \
    >"$dir/www/ludora/UpdSala/live.tiv"
rm -f "$dir/access.log" "$dir/error.log" "$dir/tinyproxy.log"

# The run's authority and the server's certificate for "localhost".
tls="$dir/tls"
"$openssl" req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Tivorex test authority" \
    -keyout "$tls/ca.key" -out "$tls/ca.pem" >/dev/null 2>&1
"$openssl" req -newkey rsa:2048 -nodes -subj "/CN=localhost" \
    -keyout "$tls/server.key" -out "$tls/server.csr" >/dev/null 2>&1
printf 'subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' >"$tls/ext.cnf"
"$openssl" x509 -req -in "$tls/server.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca.key" -CAcreateserial -days 2 \
    -extfile "$tls/ext.cnf" -out "$tls/server.pem" >/dev/null 2>&1
cp "$tls/ca.pem" "$dir/ca.pem"

user="$(id -un)"
cat >"$dir/nginx.conf" <<CONF
worker_processes 1;
pid $dir/nginx.pid;
error_log $dir/error.log;
$([ "$(id -u)" -eq 0 ] && echo "user $user;")
events { worker_connections 256; }
http {
    default_type application/octet-stream;
    log_format prova '\$remote_addr "\$request" \$status via="\$http_via"';
    access_log $dir/access.log prova;
    client_body_temp_path $dir/temp/body;
    proxy_temp_path $dir/temp/proxy;
    fastcgi_temp_path $dir/temp/fastcgi;
    uwsgi_temp_path $dir/temp/uwsgi;
    scgi_temp_path $dir/temp/scgi;
    sendfile on;
    server {
        listen 127.0.0.1:$port;
        listen 127.0.0.1:$tlsport ssl;
        server_name localhost;
        ssl_certificate $tls/server.pem;
        ssl_certificate_key $tls/server.key;
        root $dir/www;
    }
}
CONF
"$nginx" -p "$dir" -c "$dir/nginx.conf" -g 'daemon on;'

cat >"$dir/tinyproxy.conf" <<CONF
$([ "$(id -u)" -eq 0 ] && printf 'User %s\nGroup %s\n' "$user" "$(id -gn)")
Port $proxyport
Listen 127.0.0.1
Timeout 60
Allow 127.0.0.1
LogFile "$dir/tinyproxy.log"
LogLevel Info
PidFile "$dir/tinyproxy.pid"
MaxClients 20
DisableViaHeader No
CONF
"$tinyproxy" -c "$dir/tinyproxy.conf"

# Both answer before the tests begin.
for _ in $(seq 1 100); do
    if [ -f "$dir/nginx.pid" ] && [ -f "$dir/tinyproxy.pid" ] &&
        python3 - "$port" "$tlsport" "$proxyport" <<'PY' 2>/dev/null; then break; fi
import socket, sys
for p in sys.argv[1:]:
    socket.create_connection(("127.0.0.1", int(p)), timeout=1).close()
PY
    sleep 0.1
done
echo "$port" >"$dir/port"
echo "$tlsport" >"$dir/tlsport"
echo "$proxyport" >"$dir/proxyport"
echo "test nginx on 127.0.0.1:$port (TLS $tlsport), tinyproxy on 127.0.0.1:$proxyport"
