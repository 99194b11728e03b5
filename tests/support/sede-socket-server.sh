#!/usr/bin/env bash
# Starts or stops the head office's socket server of a test run:
#   sede-socket-server.sh start DIR PROGRAM | stop DIR
# The server (tivsedesocket) listens on a free loopback port, written to DIR/port; its halls are files of
# DIR that the tests write (sedesocket.h). Its output goes to DIR/server.log.
set -euo pipefail

action="${1:?start or stop}"
dir="${2:?folder}"
mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"

stop_server() {
    if [ -f "$dir/pid" ]; then
        local pid; pid="$(cat "$dir/pid")"
        kill "$pid" 2>/dev/null || true
        for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null || true
        rm -f "$dir/pid"
    fi
    rm -f "$dir/port"
}

case "$action" in
stop)
    stop_server
    exit 0
    ;;
start) ;;
*)
    echo "usage: $0 start DIR PROGRAM | stop DIR" >&2
    exit 2
    ;;
esac

program="${3:?program}"
stop_server
rm -f "$dir"/*.sala "$dir"/*.ricevuti
chmod 700 "$dir"
nohup "$program" "$dir" >"$dir/server.log" 2>&1 </dev/null &
echo $! >"$dir/pid"
for _ in $(seq 1 100); do
    [ -s "$dir/port" ] && exit 0
    kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
    sleep 0.1
done
echo "the head office's socket server did not start:" >&2
cat "$dir/server.log" >&2 || true
exit 1
