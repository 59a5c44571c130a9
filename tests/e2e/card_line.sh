#!/usr/bin/env bash
# The simulated card that makes the program's line itself (--owns-line) touches nothing
# at the line's path but a link:
#   run 1: a file there is refused and left as it was
#   run 2: a link an earlier run left there is replaced by the card's line, which goes
#          again when the card ends
#
# usage: card_line.sh PATH-OF-qrl-panelsmith PATH-OF-cardsim
set -euo pipefail

# shellcheck source=lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/harness.sh"
e2e_begin card "$@"

echo "not a line" >"$work/com1"
status=0
"${own_env[@]}" timeout -k 10 60 "$cardsim" "$work/com1" --owns-line >"$work/refused.log" 2>&1 || status=$?
[[ $status -ne 0 && $status -ne 124 && $status -ne 137 ]] || fail "a file at the line's path: the card ended with status $status"
[[ $(cat "$work/com1") == "not a line" ]] || fail "the file at the line's path was changed"

rm "$work/com1"
ln -s "$work/gone" "$work/com1"
"${own_env[@]}" "$cardsim" "$work/com1" --owns-line 2>"$work/card.log" &
card_pid=$!
pids+=("$card_pid")
# The card says it plays once its line is made and its signals are its own.
await_line "$work/card.log" 'playing the card' "the card did not start"
[[ $(readlink "$work/com1") == /dev/pts/* ]] || fail "the card did not make its line over the old link"
kill -TERM "$card_pid"
wait "$card_pid" || fail "the card ended with status $? on SIGTERM"
[[ ! -e $work/com1 && ! -L $work/com1 ]] || fail "the card's line stayed after its end"
echo "card_line: passed"
