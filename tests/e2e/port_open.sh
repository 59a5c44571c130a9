#!/usr/bin/env bash
# How the real program takes a local port, and whose claims it honours.
#   settings_first: a get with --port traced with strace: between the device's open and
#                   its line settings only the holds (exclusive, flock) and the read of
#                   the old settings, and no look at /proc; the walk over the processes'
#                   files is on a thread of its own; no other tty is listed or looked at;
#                   the card hears no noise.
#   looks_only:     the window's start-up and Refresh, traced: neither Com port's device
#                   is opened (each is looked at, on a thread of its own); a Com port on
#                   a device server is neither looked up nor connected to.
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
    if walks_on_ui_thread "$work/get.trace" | grep .; then
        fail "settings_first: the look for the device's holders walked /proc on the program's event thread"
    fi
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

# walks_on_ui_thread TRACE: the lines of TRACE (strace -f) where the program's first
# thread, the one that runs its events, reads a process's descriptors under /proc.
walks_on_ui_thread() {
    local main
    main=$(awk 'NR == 1 { print $1; exit }' "$1")
    awk -v main="$main" '$1 == main && /"\/proc\/[0-9]+\/fd"/' "$1"
}

# line_at PATH: a free line at PATH (a pty whose other end a small process of the run
# holds, as open_pty_pair makes $work/com1).
line_at() {
    "${own_env[@]}" perl -e "$pty_line_perl"'
        $SIG{TERM} = sub { unlink($ARGV[0]); exit 0 };
        sleep 1 while 1;' "$1" 2>"$1.log" &
    pids+=("$!")
    for _ in $(seq 600); do
        [[ -e $1 ]] && return
        sleep 0.05
    done
    fail "no line was made at $1 ($(cat "$1.log"))"
}

# traced_window NAME SCRIPT: the window on PANELSMITH_SCRIPT SCRIPT under strace, its
# output in NAME.log and its trace in NAME.trace.
traced_window() {
    local name=$1 script=$2
    "${own_env[@]}" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" PANELSMITH_SCRIPT="$script" \
        timeout -k 10 120 strace -f -qq -o "$work/$name.trace" "$program" >"$work/$name.log" 2>&1 ||
        fail "$name: status $? ($(cat "$work/$name.log"))"
    grep -q '^script: refresh' "$work/$name.log" || fail "$name: the program did not run its script"
}

case_looks_only() {
    command -v strace >/dev/null || { echo "e2e: looks_only: strace is not installed; skipped"; return; }
    line_at "$work/com1"
    line_at "$work/com2"
    local nodes
    nodes=$(readlink -f "$work/com1")\|$(readlink -f "$work/com2")
    configure 1 "$work/com1" "$work/com2" 1
    traced_window ports "refresh;exit"
    if grep -E "open(at)?\(.*\"($work/com[12]|$nodes)\"" "$work/ports.trace"; then
        fail "looks_only: the start-up or Refresh opened a Com port's device"
    fi
    # Each device was looked at: its state, and who holds it.
    grep -qE "stat.*\"$work/com2\"" "$work/ports.trace" || fail "looks_only: Com 2 was not looked at"
    grep -q '"/proc/[0-9]*/fd"' "$work/ports.trace" || fail "looks_only: no look for the devices' holders"
    if walks_on_ui_thread "$work/ports.trace" | grep .; then
        fail "looks_only: the look for holders walked /proc on the window's thread"
    fi
    expect_no_box ports "All Com ports are currently connected"

    # Com 2 on a device server whose name no name server knows: not looked up at the
    # start-up or the Refresh, nor connected to.
    configure 1 "$work/com1" "rfc2217://panel-server.invalid:4001" 1
    traced_window server "refresh;exit"
    if grep -E 'socket\(AF_INET|connect\(.*AF_INET|"/etc/(resolv\.conf|hosts)"|resolve' "$work/server.trace"; then
        fail "looks_only: the start-up or Refresh looked the device server up or connected to it"
    fi
    expect_no_box server "All Com ports are currently connected"
}

e2e_cases "$@"
echo "e2e: the program takes its port as it should"
