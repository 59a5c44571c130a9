#!/usr/bin/env bash
# The real program saves over a valid configuration file on a disk with no room left:
# the save must fail with "Error during save, save aborted!" and the old file must stay
# exactly as it was. The full disk is a file-size limit of 0 bytes on the program's
# process (SIGXFSZ ignored), so the test needs no privileges; the program's output goes
# through a pipe, which the limit does not touch.
#
# usage: save_full_disk.sh PATH-OF-qrl-panelsmith [PATH-OF-cardsim, unused]
set -euo pipefail

# shellcheck source=lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/harness.sh"
e2e_begin files "$@"
configure 1 "$work/none1" "$work/none2"

# A valid file to save over.
"${own_env[@]}" PANELSMITH_SCRIPT="save $work/site.qcx;exit" timeout -k 10 60 "$program" >"$work/first.log" 2>&1 ||
    fail "the first save failed or hung"
[[ $(stat -c %s "$work/site.qcx") -eq 205 ]] || fail "the first save did not write a 205-byte file"
cp "$work/site.qcx" "$work/before.qcx"

# The same save with no room left, after an edit so that the new file would differ.
status=0
(
    trap '' XFSZ
    ulimit -f 0
    exec "${own_env[@]}" PANELSMITH_SCRIPT="slider PeakOutputLevel12 20;save $work/site.qcx;exit" timeout -k 10 60 "$program" 2>&1
) | cat >"$work/full.log" || status=$?
[[ $status -eq 0 ]] || fail "the program failed or hung on the full disk (status $status)"
grep -qxF "box: Error during save, save aborted!" "$work/full.log" || fail "no save-failed message"
cmp -s "$work/before.qcx" "$work/site.qcx" || fail "the old file changed"
leftovers=$(find "$work" -maxdepth 1 -name 'site.qcx?*' | wc -l)
[[ $leftovers -eq 0 ]] || fail "a temporary file was left beside the old one"
echo "e2e: a save onto a full disk kept the old file and said so"
