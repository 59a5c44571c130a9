#!/usr/bin/env bash
# The real program against the simulated card on a paced line over a pty pair, where
# the line's time and the card's faults show:
#   - a retrieve and a send at 1200 baud repeat no frame (unless the program was held up
#     past a side's repeat time), and the card hears the SYN of each close whole (the
#     card reads the program's line settings from its end);
#   - a card that falls silent after identifying itself is given up within 20 s with
#     "Data could not be transmitted...";
#   - a port lost under a transfer ends it with "Com port unexpectedly closed...".
# Each case (a function case_NAME) is a CTest of its own, so that they run side by side.
#
# usage: link_faults.sh PATH-OF-qrl-panelsmith PATH-OF-cardsim [CASE]   (default: every case)
set -euo pipefail

# shellcheck source=lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/harness.sh"
e2e_begin card "$@"

# One run: the card on a fresh line it makes, the program (COM1) on the line's other end,
# PANELSMITH_SCRIPT $2, cardsim options after that. Sets `elapsed` (whole seconds of the
# program's run, for the record).
run() {
    local name=$1 script=$2
    shift 2
    configure 1 "$work/com1" "$work/no-such-port" 1
    start_card "$name" --card z410 --program-line "$work/com1" "$@" 2>"$work/$name.card.log"

    local status=0 start=$SECONDS
    "${own_env[@]}" PANELSMITH_SCRIPT="$script" timeout -k 10 90 "$program" >"$work/$name.log" 2>&1 &
    local program_pid=$!
    wait "$program_pid" || status=$?
    elapsed=$((SECONDS - start))
    [[ $status -eq 0 ]] || fail "$name: the program failed or hung (status $status)"
    kill "$card_pid" 2>/dev/null || true
    wait "$card_pid" 2>/dev/null || true
    close_pty_pair
    report_latency "$name"
}

boxes() { grep -c '^box: ' "$work/$1.log" || true; }

# Clean transfers at 1200 baud: nothing repeated, both closes heard.
case_clean() {
    run clean "get;send;exit"
    expect_box clean "QRL card configuration retrieved."
    expect_box clean "QRL card configuration sent."
    grep -q "line now at 1200 baud" "$work/clean.transcript" || fail "clean: no speed change"
    # A side repeats a frame not answered within a second. A program whose event loop was
    # held up that long (a machine loaded past its cores) answers late, and the card's
    # repeat is then the link doing its work; otherwise no frame may be repeated.
    if grep -Eq "\(repeat\)|  ; repeat " "$work/clean.transcript"; then
        local late
        late=$(worst_latency clean)
        ((late >= 500)) || fail "clean: a frame was repeated (the event loop at most ${late} ms late)"
        echo "e2e: clean: a frame was repeated, the program's event loop ${late} ms late"
    fi
    local closes
    closes=$(grep -c "SYN: the program closes the connection" "$work/clean.transcript" || true)
    [[ $closes -eq 2 ]] || fail "clean: the card heard $closes closes, not 2"
    ! grep -q "noise" "$work/clean.transcript" || fail "clean: the card heard noise"
}

# A card that falls silent after identifying itself: after the speed change (it ignores
# the request), after the request, in the middle of its image, before its version
# answer, and while the program's image is on its way.
silent() {
    local name=$1 script=$2 fault=$3
    run "$name" "$script" --fault "$fault"
    expect_box "$name" "Data could not be transmitted.  Card may be busy.  Please try again."
    [[ $(boxes "$name") -eq 1 ]] || fail "$name: $(boxes "$name") boxes, not one"
    # The end of the card's last frame on the line (it is heard once it has crossed, 11
    # bits a byte), then the program's SYN: at most 20 s apart.
    local quiet
    quiet=$(awk '/line now at/ { baud = $7 }
        /card>program  [0-9A-F][0-9A-F]( |$)/ { n = 0; for (i = 4; i <= NF && $i != ";"; ++i) ++n
                                                 last = $1 + n * 11000 / (baud ? baud : 9600) }
        /SYN: the program closes/ { printf "%d\n", $1 - last; exit }' "$work/$name.transcript")
    [[ -n $quiet ]] || fail "$name: the card heard no close"
    # 20 s, and as late as the program's event loop was seen to come round in this run
    # (its timers are no more punctual; on a machine busy with other runs that is most
    # of the lateness), and a little for the card's own scheduling.
    local late bound
    late=$(worst_latency "$name")
    bound=$((20000 + late + 500))
    ((quiet <= bound)) || fail "$name: given up ${quiet} ms after the card was last heard (bound ${bound} ms)"
    echo "e2e: $name: given up ${quiet} ms after the card was last heard (bound ${bound} ms, ${elapsed} s in all)"
}
case_silent_after_speed_change() { silent silent_after_speed_change "get;exit" "ignore:21:-1"; }
case_silent_after_request() { silent silent_after_request "get;exit" "quiet:24"; }
case_silent_in_image() { silent silent_in_image "get;exit" "cut:24"; }
case_silent_before_version_answer() { silent silent_before_version_answer "send;exit" "quiet:23"; }
case_silent_under_image() { silent silent_under_image "send;exit" "ignore:24:-1"; }

# The port lost: the card vanishes, and with it the line it made, under the program, as
# a USB adapter pulled out would.
lost() {
    local name=$1 script=$2 fault=$3
    run "$name" "$script" --fault "$fault"
    expect_box "$name" "Com port unexpectedly closed.  Please try again."
    [[ $(boxes "$name") -eq 1 ]] || fail "$name: $(boxes "$name") boxes, not one"
}
case_lost_in_handshake() { lost lost_in_handshake "get;exit" "vanish:4"; }
case_lost_after_request() { lost lost_after_request "get;exit" "vanish:24"; }
case_lost_after_image() { lost lost_after_image "send;exit" "vanish:25"; }

e2e_cases "$@"
echo "e2e: link faults over a pty pair passed${3:+ ($3)}"
