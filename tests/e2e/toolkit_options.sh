#!/usr/bin/env bash
# The window takes the options every Qt program takes beside its own file argument:
#   run 1: no display but -platform offscreen, a style, right-to-left, a geometry and a
#          name, with a configuration file to open: it starts, opens the file and saves it
#   run 2: no display and no -platform: it says so and stops
#   runs 3-6: the commands open no window and refuse the window's options, in one wording
#          before or after the command's name; an option Qt lacks, or one without its value,
#          is an unknown option, named as such beside a file; a second file is the word too many
#   runs 7-10: help and the version take the window's options before or after them
#   runs 11-13: after "--" nothing is an option, for Qt either: a file named -reverse opens
#          and the window is drawn as without it, where -reverse before it mirrors the window
#
# usage: toolkit_options.sh PATH-OF-qrl-panelsmith [PATH-OF-cardsim, unused]
set -euo pipefail

# shellcheck source=lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/harness.sh"
e2e_begin files "$@"
configure 1 "$work/none1" "$work/none2"

run_files made "save $work/made.qcx;exit"
[[ -s $work/made.qcx ]] || fail "made.qcx was not written"

# Without a display of any kind: QT_QPA_PLATFORM empty, DISPLAY unset (own_env has none).
status=0
"${own_env[@]}" QT_QPA_PLATFORM= PANELSMITH_SCRIPT="save $work/copy.qcx;exit" timeout -k 10 60 "$program" \
    -platform offscreen -style Windows -reverse -qwindowgeometry 600x400+5+5 --name rack2 "$work/made.qcx" \
    >"$work/options.log" 2>&1 || status=$?
[[ $status -eq 0 ]] || fail "with Qt's options the window ended with status $status"
grep -q 'unknown' "$work/options.log" && fail "an option of Qt's was taken for unknown"
cmp "$work/made.qcx" "$work/copy.qcx" || fail "the file given beside the options was not opened and saved again"

status=0
"${own_env[@]}" QT_QPA_PLATFORM= PANELSMITH_SCRIPT="exit" timeout -k 10 60 "$program" -style Windows \
    >"$work/nodisplay.log" 2>&1 || status=$?
[[ $status -eq 1 ]] || fail "without a display the window ended with status $status, not 1"
grep -qi 'display' "$work/nodisplay.log" || fail "without a display the program did not say so"

refused() {
    local name=$1 said=$2 status=0
    shift 2
    "${own_env[@]}" timeout -k 10 60 "$program" "$@" >"$work/$name.log" 2>&1 || status=$?
    [[ $status -eq 2 ]] || fail "$name: status $status, not 2"
    grep -qF "$said" "$work/$name.log" || fail "$name: did not say \"$said\""
}
refused command "get: option '-platform' is for the window, which get does not open" \
    get -platform offscreen "$work/got.qcx"
refused before-command "send: option '-style' is for the window, which send does not open" \
    -style Windows send "$work/made.qcx"
refused after-file "show: option '-reverse' is for the window, which show does not open" show "$work/made.qcx" -reverse
refused before-show "show: option '-reverse' is for the window, which show does not open" -reverse show "$work/made.qcx"
refused two-files "unexpected argument '$work/copy.qcx': the window opens one FILE" "$work/made.qcx" "$work/copy.qcx"
refused missing-value "unknown option '-display'" -display
refused not-qt "unknown option '-platforms'" -platforms offscreen
refused beside-file "unknown option '-stylee'" "$work/made.qcx" -stylee x
# Help and the version open no window and take its options on either side.
for order in "--help -reverse" "-reverse --help" "--version -reverse" "-reverse --version"; do
    status=0
    # shellcheck disable=SC2086 # the words of each order, as typed
    "${own_env[@]}" timeout -k 10 60 "$program" $order >"$work/asked.log" 2>&1 || status=$?
    [[ $status -eq 0 ]] || fail "$order: status $status, not 0"
    grep -q 'qrl-panelsmith' "$work/asked.log" || fail "$order: printed neither the usage nor the version"
done
[[ ! -e $work/got.qcx ]] || fail "a refused command wrote a file"

# shot NAME ARGS...: the window on ARGS, from the run's folder, drawn into NAME.png.
shot() {
    local name=$1
    shift
    (cd "$work" && "${own_env[@]}" PANELSMITH_SCRIPT="shot $work/$name.png;exit" timeout -k 10 60 "$program" "$@") \
        >"$work/$name.log" 2>&1 || fail "$name: the window failed or hung"
    [[ -s $work/$name.png ]] || fail "$name: no picture of the window"
    expect_no_box "$name" ""
}
cp "$work/made.qcx" "$work/-reverse"
shot plain made.qcx
shot after-end -- -reverse
shot mirrored -reverse made.qcx
cmp -s "$work/plain.png" "$work/after-end.png" || fail "after --, -reverse changed the window"
! cmp -s "$work/plain.png" "$work/mirrored.png" || fail "-reverse before the file did not mirror the window"
echo "e2e: Qt's options reach the window beside its file, and nothing after --; the commands refuse them"
