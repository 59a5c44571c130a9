#!/usr/bin/env bash
# The real program against the simulated card over a pty pair, where the program opens
# its port in the middle of the card's link-mode offer: the program hears the offer's
# tail from byte K on (K = 1 to 7 of its 8 bytes; 0, the whole offer, for comparison),
# then the card's next offers whole. A healthy card whose offer the opening cut is no
# other device: each retrieve goes through as on a clean line.
#
# usage: cut_frame.sh PATH-OF-qrl-panelsmith PATH-OF-cardsim
set -euo pipefail

# shellcheck source=lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/harness.sh"
e2e_begin card "$@"

for cut in 0 1 2 3 4 5 6 7; do
    name=cut$cut
    run_with_card "$name" 1 "get;exit" --card z410 --program-line "$work/com1" --offer-cut-at-open "$cut" \
        --exit-after-closes 1
    # The card spoke only once the program's port was open, so the program heard the cut.
    grep -q "from byte $cut (cut by the opening)" "$work/$name.transcript" ||
        fail "$name: the card did not cut its offer at the opening"
    expect_whole_box "$name" "QRL card configuration retrieved."
    expect_no_box "$name" "Unknown device."
    boxes=$(grep -c '^box: ' "$work/$name.log" || true)
    [[ $boxes -eq 1 ]] || fail "$name: $boxes boxes, not 1"
done

echo "e2e: a frame cut by the opening of the port passed"
