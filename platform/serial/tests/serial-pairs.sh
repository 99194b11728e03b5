#!/usr/bin/env bash
# Starts or stops the pseudo-terminal pairs of a test run, one socat process per pair:
#   serial-pairs.sh start|stop DIR [COUNT]
# Pair N has the ends DIR/<name>a and DIR/<name>b, where DIR/pair<N> holds <name>: names of their own for each
# run, so that no other run's port locks stand in the way. Stop ends only the processes this script started (by
# the ids kept in DIR/pids).
set -euo pipefail

action="${1:?start or stop}"
dir="${2:?folder}"
count="${3:-4}"

stop() {
    if [ -f "$dir/pids" ]; then
        while read -r pid; do kill "$pid" 2>/dev/null || true; done <"$dir/pids"
        rm -f "$dir/pids"
    fi
}

case "$action" in
start)
    stop
    rm -rf "$dir"
    mkdir -p "$dir"
    for ((n = 0; n < count; n++)); do
        name="tiv$$-$RANDOM-$n"
        setsid socat pty,raw,echo=0,link="$dir/${name}a" pty,raw,echo=0,link="$dir/${name}b" \
            </dev/null >"$dir/socat$n.log" 2>&1 &
        echo $! >>"$dir/pids"
        echo "$name" >"$dir/pair$n"
    done
    for ((n = 0; n < count; n++)); do
        name="$(cat "$dir/pair$n")"
        for ((i = 0; i < 100; i++)); do
            [ -e "$dir/${name}a" ] && [ -e "$dir/${name}b" ] && break
            sleep 0.05
        done
        [ -e "$dir/${name}a" ] && [ -e "$dir/${name}b" ] || { echo "pair $n not made"; stop; exit 1; }
    done
    ;;
stop) stop ;;
*)
    echo "start or stop" >&2
    exit 2
    ;;
esac
