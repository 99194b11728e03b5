#!/usr/bin/env bash
# Starts or stops the private MariaDB server of a test run:
#   mariadb-test-server.sh start|stop DIR [--server-defaults] [--lower-case-table-names=N]
# The server keeps its socket and log under DIR, listens on a free loopback port (written to DIR/port) and
# has a user "tivtest" with a password made for this run (written to DIR/password). Its data live in memory
# (/dev/shm) when there is room for them there, otherwise under DIR: a throwaway server need not outlive a
# crash, and the disk's flushes on every DDL statement and commit are most of what a test waits for. The
# installations the tests lay on it (DIR/installations) go with it. It runs as the system wants a server set up
# (utf8mb4, lower_case_table_names=1, NO_BACKSLASH_ESCAPES); with --server-defaults it keeps MariaDB's own
# defaults instead (no sql_mode, character set or table-name option) but for a --lower-case-table-names given, as
# a server a hall already runs may be.
set -euo pipefail

action="${1:?start or stop}"
dir="${2:?folder}"
serveroptions=(--lower-case-table-names=1 --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci
    --sql-mode="NO_BACKSLASH_ESCAPES,STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION")
tablenames=()
for option in "${@:3}"; do
    case "$option" in
    --server-defaults) serveroptions=() ;;
    --lower-case-table-names=[0-9]) tablenames=("$option") ;;
    *)
        echo "unknown option $option" >&2
        exit 2
        ;;
    esac
done
serveroptions+=("${tablenames[@]}")
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
sock="$dir/mysqld.sock"
pidfile="$dir/mysqld.pid"

# shellcheck source=find-prog.sh
. "$(dirname "${BASH_SOURCE[0]}")/find-prog.sh"

admin() { "$(find_prog mariadb-admin mysqladmin)" --no-defaults --socket="$sock" -uroot "$@"; }
client() { "$(find_prog mariadb mysql)" --no-defaults --socket="$sock" -uroot "$@"; }

stop_server() {
    if [ -S "$sock" ] && admin shutdown >/dev/null 2>&1; then :; fi
    if [ -f "$pidfile" ]; then
        local pid; pid="$(cat "$pidfile")"
        for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
    fi
    if [ -f "$dir/datadir" ]; then rm -rf "$(cat "$dir/datadir")"; fi
    rm -rf "$dir/data" "$dir/installations"
    rm -f "$dir/port" "$dir/password" "$dir/datadir" "$pidfile" "$sock"
}

case "$action" in
stop)
    stop_server
    exit 0
    ;;
start) ;;
*)
    echo "usage: $0 start|stop DIR [--server-defaults] [--lower-case-table-names=N]" >&2
    exit 2
    ;;
esac

stop_server
server="$(find_prog mariadbd mysqld)" || { echo "mariadbd not found" >&2; exit 1; }
installdb="$(find_prog mariadb-install-db mysql_install_db)" || { echo "mariadb-install-db not found" >&2; exit 1; }

userargs=()
if [ "$(id -u)" -eq 0 ]; then userargs=(--user=root); fi

# In memory when /dev/shm has 2 GB free, in a folder named after DIR so that two build folders never meet.
datadir="$dir/data"
if [ -d /dev/shm ] && [ "$(df --output=avail -k /dev/shm 2>/dev/null | tail -1)" -ge 2097152 ] 2>/dev/null; then
    datadir="/dev/shm/tivtest-mariadb-$(id -u)-$(printf '%s' "$dir" | sha256sum | head -c 16)"
fi
rm -rf "$datadir"
echo "$datadir" >"$dir/datadir"
# A temporary folder of its own: the system's /tmp is shared with every test of the run.
tmpdir="$dir/tmp"
rm -rf "$tmpdir"
mkdir -p "$tmpdir"
"$installdb" --no-defaults --datadir="$datadir" --tmpdir="$tmpdir" --auth-root-authentication-method=socket \
    --skip-test-db "${userargs[@]}" >"$dir/install.log" 2>&1 || {
    cat "$dir/install.log" >&2
    exit 1
}

port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1]); s.close()')"
password="$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')"

setsid "$server" --no-defaults --datadir="$datadir" --tmpdir="$tmpdir" --socket="$sock" --pid-file="$pidfile" \
    --port="$port" --bind-address=127.0.0.1 --log-error="$dir/error.log" "${serveroptions[@]}" \
    --innodb-buffer-pool-size=128M --innodb-log-file-size=32M --innodb-flush-log-at-trx-commit=2 --skip-log-bin \
    --max-connections=500 "${userargs[@]}" </dev/null >/dev/null 2>&1 &

for _ in $(seq 1 300); do
    if admin ping >/dev/null 2>&1; then break; fi
    sleep 0.2
done
if ! admin ping >/dev/null 2>&1; then
    echo "the test MariaDB did not start:" >&2
    tail -n 30 "$dir/error.log" >&2 || true
    exit 1
fi

client -e "CREATE USER 'tivtest'@'127.0.0.1' IDENTIFIED BY '$password';
           CREATE USER 'tivtest'@'localhost' IDENTIFIED BY '$password';
           GRANT ALL PRIVILEGES ON *.* TO 'tivtest'@'127.0.0.1';
           GRANT ALL PRIVILEGES ON *.* TO 'tivtest'@'localhost';
           FLUSH PRIVILEGES;"
umask 077
echo "$password" >"$dir/password"
echo "$port" >"$dir/port"
echo "test MariaDB listening on 127.0.0.1:$port"
