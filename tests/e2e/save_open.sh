#!/usr/bin/env bash
# The real program saves the window to a configuration file and, on a fresh start,
# opens it again: every setting must come back. Driven by PANELSMITH_SCRIPT:
#   run 1: move a slider off its default, save as edited.qcx
#   run 2: fresh start, open edited.qcx, save it again as reopened.qcx
#   run 3: fresh start, save the untouched defaults as defaults.qcx
# reopened.qcx must equal edited.qcx byte for byte, and differ from defaults.qcx.
#
# usage: save_open.sh PATH-OF-qrl-panelsmith [PATH-OF-cardsim, unused]
set -euo pipefail

program=${1:?usage: save_open.sh PROGRAM}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/Ombrix"
printf '[Ports]\nCOM1=%s\nCOM2=%s\n[File]\nCardType=1\n' "$work/none1" "$work/none2" \
    >"$XDG_CONFIG_HOME/Ombrix/Panelsmith.conf"

run() {
    local name=$1 script=$2
    if ! PANELSMITH_SCRIPT="$script" timeout 60 "$program" >"$work/$name.log" 2>&1; then
        cat "$work/$name.log" >&2
        echo "e2e: $name: the program failed or hung" >&2
        exit 1
    fi
    # Open asks its unsaved-changes question; any other box means something went wrong.
    if grep '^box: ' "$work/$name.log" | grep -qv 'Any unsaved changes will be lost.  Proceed?'; then
        cat "$work/$name.log" >&2
        echo "e2e: $name: unexpected message box" >&2
        exit 1
    fi
}

# Peak output of channels 1 and 2: 14 dBu by default.
run edit "slider 0 20;save $work/edited.qcx;exit"
run reopen "open $work/edited.qcx;save $work/reopened.qcx;exit"
run defaults "save $work/defaults.qcx;exit"

for f in edited reopened defaults; do
    [[ -s $work/$f.qcx ]] || { echo "e2e: $f.qcx was not written" >&2; exit 1; }
done
[[ $(head -c 3 "$work/edited.qcx") == QCF ]] || { echo "e2e: edited.qcx does not start with QCF" >&2; exit 1; }
[[ $(stat -c %s "$work/edited.qcx") -eq 205 ]] || { echo "e2e: edited.qcx is not 205 bytes" >&2; exit 1; }
cmp "$work/edited.qcx" "$work/reopened.qcx" || { echo "e2e: the reopened window differs from the saved one" >&2; exit 1; }
if cmp -s "$work/edited.qcx" "$work/defaults.qcx"; then
    echo "e2e: the edit did not reach the file" >&2
    exit 1
fi
echo "e2e: save and reopen kept every setting"
