#!/usr/bin/env bash
# How the real program takes a local port, and whose claims it honours.
#   settings_first: a get with --port traced with strace: between the device's open and
#                   its line settings only the holds (exclusive, flock) and the read of
#                   the old settings, and no look at /proc; no other tty is listed or
#                   looked at; the card hears no noise.
#
# usage: port_open.sh PATH-OF-qrl-panelsmith PATH-OF-cardsim [CASE]
set -euo pipefail

# shellcheck source=lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/harness.sh"
e2e_begin card "$@"

# Most system calls a get may make between the device's open and its line settings: the
# exclusive flag's look, the flock, the exclusive hold and the read of the old settings
# (which the C library's tcsetattr may read once more).
max_calls_before_settings=5

case_settings_first() {
    command -v strace >/dev/null || { echo "e2e: settings_first: strace is not installed; skipped"; return; }
    start_card card --card z410 --exit-after-closes 1 2>"$work/card.log"
    local device
    device=$(readlink -f "$work/com1")
    # (LeakSanitizer cannot run under a tracer)
    "${own_env[@]}" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" timeout -k 10 120 \
        strace -f -qq -o "$work/get.trace" "$program" get --port "$work/com1" "$work/got.qcx" \
        >"$work/get.out" 2>"$work/get.err" || fail "get: status $? ($(cat "$work/get.err"))"
    wait_card card
    [[ -s $work/got.qcx ]] || fail "get: no file"
    # Every open of the device: the calls of the opening thread up to the descriptor's
    # TCSETS, and any /proc path among them.
    awk -v link="\"$work/com1\"" -v node="\"$device\"" -v limit="$max_calls_before_settings" '
        function report(text) { print text " (after " opening ")"; bad = 1 }
        !open && /openat\(/ && (index($0, link) || index($0, node)) && $NF ~ /^[0-9]+$/ {
            open = 1; tid = $1; fd = $NF; calls = 0; opens++; opening = $0; next
        }
        open && $1 == tid {
            if ($0 ~ ("ioctl\\(" fd ", [^,]*TCSETS")) {
                if (calls > limit) report("open " opens ": " calls " calls before the line settings");
                open = 0; next
            }
            calls++
            if (index($0, "\"/proc")) report("open " opens ": " $0)
        }
        END {
            if (opens == 0) report("the device was never opened");
            if (open) report("open " opens ": no line settings after it");
            exit bad
        }' "$work/get.trace" >"$work/order.log" || fail "settings_first: $(cat "$work/order.log")"
    if grep -q "noise" "$work/card.transcript"; then fail "settings_first: the card heard noise"; fi
    # The device given, the machine's other ttys are neither listed nor looked at. (The
    # look for the device's holders reads where other processes' descriptors lead, a tty
    # of theirs among them: a call on a /proc path names no tty of the program's; nor does
    # what a read brings, the kernel's table of tty drivers among it.)
    if grep -vE '\((AT_FDCWD, )?"/proc/|^[0-9]+ +read\(' "$work/get.trace" |
        grep -E '"/sys/(class|bus)/tty|"/run/udev/data/|"/dev/(tty|serial/)'; then
        fail "settings_first: looked at the machine's other ttys"
    fi
}

e2e_cases "$@"
echo "e2e: the program takes its port as it should"
