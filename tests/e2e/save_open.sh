#!/usr/bin/env bash
# The real program saves the window to a configuration file and, on a fresh start,
# opens it again: every setting must come back. Driven by PANELSMITH_SCRIPT:
#   run 1: move a slider off its default, save as edited.qcx
#   run 2: fresh start, open edited.qcx, save it again as reopened.qcx
#   run 3: fresh start, save the untouched defaults as defaults.qcx
#   run 4: open a named pipe with nothing writing to it
# reopened.qcx must equal edited.qcx byte for byte, and differ from defaults.qcx; the pipe
# is refused at once as a corrupt file, never waited on.
#
# usage: save_open.sh PATH-OF-qrl-panelsmith [PATH-OF-cardsim, unused]
set -euo pipefail

# shellcheck source=lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/harness.sh"
e2e_begin files "$@"
configure 1 "$work/none1" "$work/none2"

# Peak output of channels 1 and 2: 14 dBu by default.
run_files edit "slider PeakOutputLevel12 20;save $work/edited.qcx;exit"
run_files reopen "open $work/edited.qcx;save $work/reopened.qcx;exit"
run_files defaults "save $work/defaults.qcx;exit"

for f in edited reopened defaults; do
    [[ -s $work/$f.qcx ]] || fail "$f.qcx was not written"
done
[[ $(head -c 3 "$work/edited.qcx") == QCF ]] || fail "edited.qcx does not start with QCF"
[[ $(stat -c %s "$work/edited.qcx") -eq 205 ]] || fail "edited.qcx is not 205 bytes"
cmp "$work/edited.qcx" "$work/reopened.qcx" || fail "the reopened window differs from the saved one"
if cmp -s "$work/edited.qcx" "$work/defaults.qcx"; then fail "the edit did not reach the file"; fi

mkfifo "$work/pipe.qcx"
"${own_env[@]}" PANELSMITH_SCRIPT="open $work/pipe.qcx;exit" timeout -k 10 60 "$program" >"$work/pipe.log" 2>&1 ||
    fail "pipe: the program failed or hung"
expect_whole_box pipe "File is corrupt.  Could not open $work/pipe.qcx"
echo "e2e: save and reopen kept every setting; a named pipe was refused"
