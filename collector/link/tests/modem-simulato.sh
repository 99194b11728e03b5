#!/usr/bin/env bash
# Starts or stops the Hayes modem of the tests on the device end of pseudo-terminal pair N of the run:
#   modem-simulato.sh start|stop DIR [PAIRS_DIR N PROGRAM]
# DIR gets the modem's FIFO "comandi", its log "ricevuto.log" and "porta" (the pair's end a program opens as
# its port). Stop ends only the process this script started (by the id kept in DIR/pid).
set -euo pipefail

action="${1:?start or stop}"
dir="${2:?folder}"

stop() {
    if [ -f "$dir/pid" ]; then
        kill "$(cat "$dir/pid")" 2>/dev/null || true
        rm -f "$dir/pid"
    fi
}

case "$action" in
start)
    pairs="${3:?pairs folder}"
    n="${4:?pair}"
    program="${5:?program}"
    stop
    rm -rf "$dir"
    mkdir -p "$dir"
    name="$(cat "$pairs/pair$n")"
    echo "$pairs/${name}a" >"$dir/porta"
    setsid "$program" "$pairs/${name}b" "$dir" </dev/null >"$dir/modem.log" 2>&1 &
    echo $! >"$dir/pid"
    for ((i = 0; i < 100; i++)); do
        [ -p "$dir/comandi" ] && exit 0
        sleep 0.05
    done
    echo "the modem did not start: $(cat "$dir/modem.log")"
    stop
    exit 1
    ;;
stop) stop ;;
*)
    echo "start or stop" >&2
    exit 2
    ;;
esac
