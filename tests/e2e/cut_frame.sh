#!/usr/bin/env bash
# The real program against the simulated card over a pty pair, where the program opens
# its port in the middle of the card's link-mode offer: the program hears the offer's
# tail from byte K on (K = 1 to 7 of its 8 bytes; 0, the whole offer, for comparison),
# then the card's next offers whole. A healthy card whose offer the opening cut is no
# other device: each retrieve goes through as on a clean line.
#
# usage: cut_frame.sh PATH-OF-qrl-panelsmith PATH-OF-cardsim [CASE]   (default: every case)
set -euo pipefail

# shellcheck source=lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/harness.sh"
e2e_begin card "$@"

# cut K: one run whose opening cuts the offer at byte K.
cut() {
    local cut=$1 name=cut$1
    run_with_card "$name" 1 "get;exit" --card z410 --program-line "$work/com1" --offer-cut-at-open "$cut" \
        --exit-after-closes 1
    # The card spoke only once the program's port was open, so the program heard the cut.
    grep -q "from byte $cut (cut by the opening)" "$work/$name.transcript" ||
        fail "$name: the card did not cut its offer at the opening"
    expect_whole_box "$name" "QRL card configuration retrieved."
    expect_no_box "$name" "Unknown device."
    local boxes
    boxes=$(grep -c '^box: ' "$work/$name.log" || true)
    [[ $boxes -eq 1 ]] || fail "$name: $boxes boxes, not 1"
}
# Each cut is a CTest of its own.
case_cut0() { cut 0; }
case_cut1() { cut 1; }
case_cut2() { cut 2; }
case_cut3() { cut 3; }
case_cut4() { cut 4; }
case_cut5() { cut 5; }
case_cut6() { cut 6; }
case_cut7() { cut 7; }

e2e_cases "$@"
echo "e2e: a frame cut by the opening of the port passed${3:+ ($3)}"
