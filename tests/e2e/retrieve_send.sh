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

# shellcheck source=lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/harness.sh"
e2e_begin card "$@"

# One run: a fresh pty pair, the card on one end, the program (COM1) on the other.
run() {
    local name=$1
    shift
    run_with_card "$name" 1 "get;send;exit" --card z410 --save-image "$work/$name.received" --exit-after-closes 2 "$@"
    grep -q '^script: get' "$work/$name.log" || fail "$name: the program did not run its script"
}

run first
expect_whole_box first "QRL card configuration retrieved."
expect_whole_box first "QRL card configuration sent."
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
expect_whole_box second "QRL card configuration retrieved."
expect_whole_box second "QRL card configuration sent."
cmp -s "$work/served" "$work/second.received" || fail "second: the image sent back differs from the one retrieved"

echo "e2e: retrieve and send over a pty pair passed"
