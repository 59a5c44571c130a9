#!/usr/bin/env bash
# The real program against the simulated card over a pty pair, where the card is slow to
# answer, answers something else, restarts, or is another device: the program waits for
# the card's answer, and for nothing else, and tells the operator once.
#
#   crossing  the image starts just as the program's keep-alive, about 9 s after the
#             request, comes in: the program drops it for its sequence and takes the
#             card's repeat (on either card type: crossing, crossing_dual). The crossing
#             hard by the 20 s limit is for the link's tests on the virtual clock: here a
#             keep-alive that a loaded machine sends late would put it past the limit.
#   stale     the card answers only with copies of its image numbered with the sequence
#             the program just left, one with each keep-alive (every 10 s): each moves
#             the wait for the answer on, yet the retrieve is given up a minute after the
#             request
#   reboot    a SID card restarts after acknowledging the request and offers its link
#             mode once a second: given up 20 s after the request
#   chatter   the card sends a message of no meaning every 5 s, never the image: given up
#             20 s after the request
#   strays    another device says "ABC" as the port opens, then nothing: "Unknown
#             device." within about a second, not the watchdog's box after 10 s
#
# Each case (a function case_NAME) is a CTest of its own, so that they run side by side.
#
# usage: slow_card.sh PATH-OF-qrl-panelsmith PATH-OF-cardsim [CASE]   (default: every case)
set -euo pipefail

# shellcheck source=lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/harness.sh"
e2e_begin card "$@"

readonly given_up="Data could not be transmitted.  Card may be busy.  Please try again."

# ms NAME PATTERN: the card's time (ms) of the first transcript line matching PATTERN.
ms() {
    local at
    at=$(grep -m1 -E "$2" "$work/$1.transcript" | awk '{print $1}')
    [[ -n $at ]] || fail "$1: no transcript line matching '$2'"
    echo "$at"
}

# line_ms NAME PATTERN: how long the bytes of the first transcript line matching PATTERN
# take on the line at 1200 baud (11 bits a byte), in whole ms.
line_ms() {
    local bytes
    bytes=$(grep -m1 -E "$2" "$work/$1.transcript" | sed 's/  ; .*//' | awk '{print NF - 3}')
    [[ -n $bytes ]] || fail "$1: no transcript line matching '$2'"
    echo $(((bytes * 11 * 1000 + 1199) / 1200))
}

# one_box NAME TEXT: the run told the operator TEXT, and nothing else.
one_box() {
    expect_whole_box "$1" "$2"
    local boxes
    boxes=$(grep -c '^box: ' "$work/$1.log" || true)
    [[ $boxes -eq 1 ]] || fail "$1: $boxes boxes, not 1"
}

# given_up_after_request NAME [LIMIT-MS [FRAME-MS]]: the close came LIMIT-MS (default
# 20 s) after the request (the card's clock sees the request once it has crossed), no
# sooner than a little before, and no later than the program's event loop was seen to
# come round late in this run (its timers are no more punctual; on a machine busy with
# other runs that is most of the lateness), a little for the card's own scheduling, and
# FRAME-MS (default 0) for a frame of the card's begun before the limit, which the
# program hears to its end.
given_up_after_request() {
    local limit=${2:-20000} frame=${3:-0} asked closed took late bound
    asked=$(ms "$1" 'program>card .*\[21 0\]')
    closed=$(ms "$1" 'SYN: the program closes')
    took=$((closed - asked))
    late=$(worst_latency "$1")
    bound=$((limit + frame + 1000 + late))
    echo "e2e: $1: given up ${took} ms after the request (bound ${bound} ms)"
    ((took >= limit - 500 && took <= bound)) || fail "$1: given up ${took} ms after the request, not $((limit / 1000)) s"
}

case_crossing() {
    run_with_card crossing 1 "get;exit" --card z410 --image-delay 5000 --image-crosses-next-frame --exit-after-closes 1
    grep -q "the image starts as the program's frame comes in" "$work/crossing.transcript" ||
        fail "crossing: the image did not cross the program's frame"
    grep -q "repeat .*\[24 " "$work/crossing.transcript" || fail "crossing: the card did not repeat its image"
    one_box crossing "QRL card configuration retrieved."
}

case_crossing_dual() {
    # The card serves the image the dual-input window sends by default: one it can show.
    run_with_card dual_default 2 "send;exit" --card z411 --save-image "$work/dual_default.image" --exit-after-closes 1
    [[ -s $work/dual_default.image ]] || fail "crossing_dual: the card received no image to serve"
    run_with_card crossing_dual 2 "get;exit" --card z411 --image "$work/dual_default.image" --image-delay 5000 \
        --image-crosses-next-frame --exit-after-closes 1
    grep -q "the image starts as the program's frame comes in" "$work/crossing_dual.transcript" ||
        fail "crossing_dual: the image did not cross the program's frame"
    grep -q "repeat .*\[24 " "$work/crossing_dual.transcript" || fail "crossing_dual: the card did not repeat its image"
    one_box crossing_dual "QRL card configuration retrieved."
}

case_stale() {
    # A copy is due 5 s after the request and after each copy, and goes out with the
    # program's next keep-alive: the first comes well before the answer's own limit, and
    # the last may still be arriving at the minute, when the program hears it to its end.
    run_with_card stale 1 "get;exit" --card z410 --stale-answer-every 5000 --exit-after-closes 1
    local copies
    copies=$(grep -c 'stale copy .*\[24 ' "$work/stale.transcript" || true)
    ((copies >= 3)) || fail "stale: $copies stale copies of the image, not 3"
    one_box stale "$given_up"
    given_up_after_request stale 60000 "$(line_ms stale 'stale copy')"
}

case_reboot() {
    run_with_card reboot 1 "get;exit" --card sid --fault reboot:21 --exit-after-closes 1
    grep -q "the card restarts" "$work/reboot.transcript" || fail "reboot: the card did not restart"
    one_box reboot "$given_up"
    given_up_after_request reboot
}

case_chatter() {
    run_with_card chatter 1 "get;exit" --card z410 --chatter 5000 --fault withhold:24 --exit-after-closes 1
    one_box chatter "$given_up"
    given_up_after_request chatter
}

case_strays() {
    run_with_card strays 1 "get;exit" --card z410 --strays-at-open --program-line "$work/com1" --exit-after-closes 1
    one_box strays "Unknown device.  Check communications."
    local spoke closed bound
    # From the stray bytes the program heard: the last ones, when the card said them again
    # because the program's flush threw the first away.
    spoke=$(grep 'stray bytes as the port opens' "$work/strays.transcript" | tail -n 1 | awk '{print $1}')
    [[ -n $spoke ]] || fail "strays: the card never said its stray bytes"
    closed=$(ms strays 'SYN: the program closes')
    bound=$((1500 + $(worst_latency strays)))
    echo "e2e: strays: told $((closed - spoke)) ms after the stray bytes (bound ${bound} ms)"
    ((closed - spoke <= bound)) || fail "strays: told $((closed - spoke)) ms after the stray bytes, not within about a second"
}

e2e_cases "$@"
echo "e2e: a slow, restarting, chattering card and another device passed${3:+ ($3)}"
