#!/usr/bin/env bash
# Many cards at once: the real program's get against one simulated card, then 16 gets at
# once, each against a card of its own on a pty of its own, and the wall time of the 16
# over the one's. Every run opens its port and sets its line at once, whatever else the
# machine does, so no card's first offer is lost to a line still at its old settings:
# target at most 1.1 (a lost offer costs a second). The exit status is 1 when the target
# is missed. A benchmark, not a test: run it on a machine that is otherwise quiet.
#
#   fleet_bench.sh PATH-OF-qrl-panelsmith PATH-OF-cardsim [CARDS]
set -euo pipefail

program=${1:?usage: fleet_bench.sh PROGRAM CARDSIM [CARDS]}
cardsim=${2:?usage: fleet_bench.sh PROGRAM CARDSIM [CARDS]}
cards=${3:-16}
target=1.1

work=$(mktemp -d)
card_pids=()
cleanup() {
    local pid
    for pid in "${card_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# run_env N: the environment of run N, built from nothing.
run_env() {
    local own=$work/run$1
    mkdir -p "$own/home" "$own/config" "$own/state" "$own/lock" "$own/runtime"
    chmod 700 "$own/runtime"
    echo env -i PATH="$PATH" LC_ALL=C.UTF-8 HOME="$own/home" XDG_CONFIG_HOME="$own/config" \
        XDG_STATE_HOME="$own/state" XDG_RUNTIME_DIR="$own/runtime" QT_QPA_PLATFORM=offscreen \
        PANELSMITH_LOCK_DIRS="$own/lock"
}

# start_cards FIRST LAST: cards FIRST..LAST, each making its own line $work/lineN.
start_cards() {
    local n
    for ((n = $1; n <= $2; n++)); do
        rm -f "$work/line$n"
        # shellcheck disable=SC2046
        $(run_env "$n") "$cardsim" "$work/line$n" --owns-line --card z410 --exit-after-closes 1 \
            --transcript "$work/card$n.transcript" 2>"$work/card$n.log" &
        card_pids+=($!)
    done
    for ((n = $1; n <= $2; n++)); do
        for _ in $(seq 600); do
            [[ -e $work/line$n ]] && break
            sleep 0.05
        done
        [[ -e $work/line$n ]] || { echo "fleet_bench: card $n made no line" >&2; exit 2; }
    done
}

# gets FIRST LAST: one get per card at once; prints the wall time in seconds.
gets() {
    local n start pids=()
    start=$(date +%s%N)
    for ((n = $1; n <= $2; n++)); do
        # shellcheck disable=SC2046
        $(run_env "$n") timeout -k 10 120 "$program" get --port "$work/line$n" "$work/got$n.qcx" \
            >"$work/get$n.out" 2>"$work/get$n.err" &
        pids+=($!)
    done
    local failed=0
    for n in "${!pids[@]}"; do wait "${pids[$n]}" || failed=1; done
    local end
    end=$(date +%s%N)
    if ((failed)); then
        echo "fleet_bench: a get failed:" >&2
        cat "$work"/get*.err >&2
        exit 2
    fi
    awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }'
}

start_cards 0 0
one=$(gets 0 0)
start_cards 1 "$cards"
many=$(gets 1 "$cards")
ratio=$(awk -v a="$many" -v b="$one" 'BEGIN { printf "%.2f", a / b }')
echo "fleet_bench: one card ${one} s, $cards cards at once ${many} s: ${ratio} x (target at most $target)"
awk -v r="$ratio" -v t="$target" 'BEGIN { exit !(r <= t) }'
