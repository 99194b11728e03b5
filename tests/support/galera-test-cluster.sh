#!/usr/bin/env bash
# Starts or stops the private two-node MariaDB Galera cluster of a test run, both nodes on loopback:
#   galera-test-cluster.sh start|stop DIR
# Node 1 founds the cluster; node 2 joins it by a state transfer through mariabackup, with a user of its own
# for the transfer. Each node keeps its data, socket, configuration and log under DIR/nodeN and listens on a
# free loopback port (written to DIR/nodeN/port); both have the user "tivtest" with a password made for this
# run (written to DIR/password). The options are the test server's (mariadb-test-server.sh), plus those a
# cluster needs.
set -euo pipefail

action="${1:?start or stop}"
dir="${2:?folder}"
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"

# shellcheck source=find-prog.sh
. "$(dirname "${BASH_SOURCE[0]}")/find-prog.sh"

node_dir() { echo "$dir/node$1"; }
admin() { "$(find_prog mariadb-admin mysqladmin)" --no-defaults --socket="$(node_dir "$1")/mysqld.sock" -uroot "${@:2}"; }
client() { "$(find_prog mariadb mysql)" --no-defaults --socket="$(node_dir "$1")/mysqld.sock" -uroot "${@:2}"; }

stop_node() {
    local n="$1" nd pid
    nd="$(node_dir "$n")"
    if [ -S "$nd/mysqld.sock" ] && admin "$n" shutdown >/dev/null 2>&1; then :; fi
    if [ -f "$nd/mysqld.pid" ]; then
        pid="$(cat "$nd/mysqld.pid")"
        for _ in $(seq 1 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$nd/port" "$nd/mysqld.pid" "$nd/mysqld.sock"
}

stop_cluster() {
    # The joiner first, so that the founder leaves last and the cluster ends cleanly.
    stop_node 2
    stop_node 1
    rm -f "$dir/password"
}

case "$action" in
stop)
    stop_cluster
    exit 0
    ;;
start) ;;
*)
    echo "usage: $0 start|stop DIR" >&2
    exit 2
    ;;
esac

stop_cluster
server="$(find_prog mariadbd mysqld)" || { echo "mariadbd not found" >&2; exit 1; }
installdb="$(find_prog mariadb-install-db mysql_install_db)" || { echo "mariadb-install-db not found" >&2; exit 1; }
provider=/usr/lib/galera/libgalera_smm.so
[ -f "$provider" ] || { echo "the Galera provider $provider is missing (package galera-4)" >&2; exit 1; }
find_prog mariabackup mariadb-backup >/dev/null || { echo "mariabackup is missing (package mariadb-backup)" >&2; exit 1; }

runas=""
if [ "$(id -u)" -eq 0 ]; then runas=root; fi

# Free loopback ports: SQL, group communication, incremental and full state transfer, for each node.
read -r -a ports <<<"$(python3 -c '
import socket
ss = [socket.socket() for _ in range(8)]
for s in ss: s.bind(("127.0.0.1", 0))
print(" ".join(str(s.getsockname()[1]) for s in ss))
for s in ss: s.close()')"

password="$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')"
sstpassword="$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')"

umask 077
write_config() {
    local n="$1" nd="$(node_dir "$1")" base=$(( ($1 - 1) * 4 ))
    local sql="${ports[$base]}" gcomm="${ports[$((base + 1))]}" ist="${ports[$((base + 2))]}" sst="${ports[$((base + 3))]}"
    local address="gcomm://"
    if [ "$n" -ne 1 ]; then address="gcomm://127.0.0.1:${ports[1]}"; fi
    mkdir -p "$nd"
    cat >"$nd/my.cnf" <<EOF
[mysqld]
datadir=$nd/data
socket=$nd/mysqld.sock
pid-file=$nd/mysqld.pid
port=$sql
bind-address=127.0.0.1
log-error=$nd/error.log
${runas:+user=$runas}
lower-case-table-names=1
character-set-server=utf8mb4
collation-server=utf8mb4_general_ci
sql-mode=NO_BACKSLASH_ESCAPES,STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION
innodb-buffer-pool-size=128M
innodb-flush-log-at-trx-commit=2
skip-log-bin
max-connections=500
binlog_format=ROW
default_storage_engine=InnoDB
innodb_autoinc_lock_mode=2
wsrep_on=ON
wsrep_provider=$provider
wsrep_cluster_name=tivtest
wsrep_cluster_address=$address
wsrep_node_name=node$n
wsrep_node_address=127.0.0.1
wsrep_provider_options="base_host=127.0.0.1;base_port=$gcomm;gmcast.listen_addr=tcp://127.0.0.1:$gcomm;ist.recv_addr=127.0.0.1:$ist;gcache.size=64M"
wsrep_sst_method=mariabackup
wsrep_sst_auth=sst:$sstpassword
wsrep_sst_receive_address=127.0.0.1:$sst
wsrep_slave_threads=2
EOF
    echo "$sql" >"$nd/sqlport"
}

start_node() {
    local n="$1" nd="$(node_dir "$1")"
    shift
    setsid "$server" --defaults-file="$nd/my.cnf" "$@" </dev/null >/dev/null 2>&1 &
    for _ in $(seq 1 400); do
        if admin "$n" ping >/dev/null 2>&1 &&
            [ "$(client "$n" -N -e "SHOW STATUS LIKE 'wsrep_local_state_comment'" 2>/dev/null | cut -f2)" = "Synced" ]; then
            return 0
        fi
        sleep 0.25
    done
    echo "node $n of the test Galera cluster did not start:" >&2
    tail -n 40 "$nd/error.log" >&2 || true
    return 1
}

for n in 1 2; do
    write_config "$n"
    rm -rf "$(node_dir "$n")/data"
done
"$installdb" --no-defaults --datadir="$(node_dir 1)/data" --auth-root-authentication-method=socket \
    --skip-test-db ${runas:+--user=$runas} >"$(node_dir 1)/install.log" 2>&1 || {
    cat "$(node_dir 1)/install.log" >&2
    exit 1
}

start_node 1 --wsrep-new-cluster || { stop_cluster; exit 1; }
client 1 -e "CREATE USER 'sst'@'localhost' IDENTIFIED BY '$sstpassword';
             GRANT RELOAD, PROCESS, LOCK TABLES, BINLOG MONITOR, REPLICA MONITOR ON *.* TO 'sst'@'localhost';
             CREATE USER 'tivtest'@'127.0.0.1' IDENTIFIED BY '$password';
             CREATE USER 'tivtest'@'localhost' IDENTIFIED BY '$password';
             GRANT ALL PRIVILEGES ON *.* TO 'tivtest'@'127.0.0.1';
             GRANT ALL PRIVILEGES ON *.* TO 'tivtest'@'localhost';"

# The joiner starts with an empty data folder: all it holds comes by the transfer.
mkdir -p "$(node_dir 2)/data"
start_node 2 || { stop_cluster; exit 1; }
size="$(client 1 -N -e "SHOW STATUS LIKE 'wsrep_cluster_size'" | cut -f2)"
if [ "$size" != 2 ]; then
    echo "the test Galera cluster has $size nodes" >&2
    stop_cluster
    exit 1
fi

echo "$password" >"$dir/password"
for n in 1 2; do mv "$(node_dir "$n")/sqlport" "$(node_dir "$n")/port"; done
echo "test Galera cluster listening on 127.0.0.1:$(cat "$(node_dir 1)/port") and 127.0.0.1:$(cat "$(node_dir 2)/port")"
