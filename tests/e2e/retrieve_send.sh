#!/usr/bin/env bash
# The real program against the simulated card over a pty pair. Each run retrieves the
# card's image and sends the window's image back, driven by PANELSMITH_SCRIPT:
#   run 1: the card serves its own image; the program sends back image B.
#   run 2: the card serves B; what the program sends back must be B again, byte for byte
#          (a retrieved image shows in the window exactly as the card holds it).
# The card's transcript must show the whole handshake with the speed change.
#
# usage: retrieve_send.sh PATH-OF-qrl-panelsmith PATH-OF-cardsim
set -euo pipefail

program=${1:?usage: retrieve_send.sh PROGRAM CARDSIM}
cardsim=${2:?usage: retrieve_send.sh PROGRAM CARDSIM}
command -v socat >/dev/null || { echo "e2e: socat is not installed" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "e2e: $*" >&2
    for f in "$work"/*.log "$work"/*.transcript; do
        [[ -e $f ]] || continue
        echo "---- ${f##*/}" >&2
        cat "$f" >&2
    done
    exit 1
}

export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/Ombrix"

# One run: a fresh pty pair, the card on one end, the program (COM1) on the other.
run() {
    local name=$1
    shift
    rm -f "$work/card" "$work/com1"
    socat pty,raw,echo=0,link="$work/card" pty,raw,echo=0,link="$work/com1" 2>"$work/$name.socat.log" &
    local socat_pid=$!
    pids+=("$socat_pid")
    for _ in $(seq 100); do
        [[ -e $work/card && -e $work/com1 ]] && break
        sleep 0.05
    done
    [[ -e $work/card && -e $work/com1 ]] || fail "$name: socat made no pty pair"
    # Hold the program's end open, so that its probes closing the port hang nothing up.
    exec 3<>"$work/com1"

    cat >"$XDG_CONFIG_HOME/Ombrix/Panelsmith.conf" <<CONF
[Ports]
COM1=$work/com1
COM2=$work/no-such-port
[File]
Comm=1
CardType=1
CONF

    "$cardsim" "$work/card" --card z410 --transcript "$work/$name.transcript" \
        --save-image "$work/$name.received" --exit-after-closes 2 "$@" &
    local card_pid=$!
    pids+=("$card_pid")

    local status=0
    PANELSMITH_SCRIPT="get;send;exit" timeout 120 "$program" >"$work/$name.log" 2>&1 || status=$?
    grep -q '^script: get' "$work/$name.log" || fail "$name: the program did not run its script"
    [[ $status -eq 0 ]] || fail "$name: the program failed or hung (status $status)"
    timeout 10 tail --pid="$card_pid" -f /dev/null || fail "$name: the card is still waiting"
    wait "$card_pid" || fail "$name: the card ended with status $?"
    exec 3>&-
    kill "$socat_pid" 2>/dev/null || true
}

expect_box() {
    grep -qxF "box: $2" "$work/$1.log" || fail "$1: no box \"$2\""
}

run first
expect_box first "QRL card configuration retrieved."
expect_box first "QRL card configuration sent."
[[ -s $work/first.received ]] || fail "first: the card received no image"
size=$(stat -c %s "$work/first.received")
[[ $size -eq 143 ]] || fail "first: the image has $size bytes, not 143"
header=$(od -An -tu1 -N2 "$work/first.received" | tr -s ' ')
[[ $header == " 24 11" ]] || fail "first: the image starts with$header, not 24 11"

# The handshake, in the card's words: offer taken up, serial numbers, application id,
# identity, speed change at 1200 baud, then the request.
for step in "data 0/0 \[0 6 6\]|unnumbered \[0 6 6\]" "\[4 81 82 76 83 69 84 0 0 0 0\]" "\[25 4 176\]" \
    "line now at 1200 baud" "\[21 0\]" "\[22\]" "\[24 11 "; do
    grep -Eq "$step" "$work/first.transcript" || fail "first: the card's transcript lacks $step"
done

cp "$work/first.received" "$work/served"
run second --image "$work/served"
expect_box second "QRL card configuration retrieved."
expect_box second "QRL card configuration sent."
cmp -s "$work/served" "$work/second.received" || fail "second: the image sent back differs from the one retrieved"

echo "e2e: retrieve and send over a pty pair passed"
