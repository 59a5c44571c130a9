#!/usr/bin/env bash
# The real program finds its port unusable and says why, in the box that says no port
# is available: each Com port, its device and the reason in the operator's words.
#   held:       another process holds the program's end of the pty pair exclusively
#               (as a terminal program does); the box names it and its process id.
#               Once it lets go, the next Get finds the port and retrieves.
#   permission: the program runs as an ordinary user (nobody) and the port belongs to
#               the group dialout; the box names the group and the command that adds
#               the user to it.
#
# usage: port_reasons.sh PATH-OF-qrl-panelsmith PATH-OF-cardsim [CASE]
set -euo pipefail

# shellcheck source=lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/harness.sh"
e2e_begin card "$@"

# hold_exclusively DEVICE: a process named port-holder opens DEVICE with TIOCEXCL and
# keeps it until terminated, when it lets go of the exclusive hold first as a well-behaved
# terminal program does (on a pty whose other end stays open the flag would outlive it);
# sets `holder_pid`.
hold_exclusively() {
    local ready=$work/holder.ready
    rm -f "$ready"
    "${own_env[@]}" perl -e '
        open(my $port, "+<", $ARGV[0]) or die "port-holder: $ARGV[0]: $!\n";
        ioctl($port, 0x540C, 0) or die "port-holder: TIOCEXCL: $!\n";   # TIOCEXCL
        $SIG{TERM} = sub { ioctl($port, 0x540D, 0); exit 0 };           # TIOCNXCL
        $0 = "port-holder";
        open(my $flag, ">", $ARGV[1]) or die; close($flag);
        sleep while 1;' "$1" "$ready" 2>"$work/holder.log" &
    holder_pid=$!
    pids+=("$holder_pid")
    for _ in $(seq 100); do
        [[ -e $ready ]] && return
        sleep 0.05
    done
    fail "the holder did not take the port"
}

# expect_box_line NAME TEXT: a box of NAME.log has TEXT among its lines.
expect_box_line() {
    grep '^box: ' "$work/$1.log" | grep -qF " | $2" || fail "$1: no box with the line \"$2\""
}

case_held() {
    open_pty_pair held
    # The holder alone keeps the program's end open here: no process of the run but
    # socat, which made the pair, has it besides.
    exec 3>&-
    configure 1 "$work/com1" "$work/no-such-port" 1
    hold_exclusively "$work/com1"

    run_program held "get;exit"
    expect_box held "All Com ports are currently connected to other programs or are not available."
    expect_box_line held "Com 1 ($work/com1): another program is using this device: "
    grep '^box: ' "$work/held.log" | grep -qF "port-holder (process $holder_pid)" ||
        fail "held: the box does not name the holder, port-holder (process $holder_pid)"
    expect_box_line held "Com 2 ($work/no-such-port): there is no such device; it may have been unplugged."
    expect_no_box held "QRL card configuration retrieved."
    kill -0 "$holder_pid" 2>/dev/null || fail "held: the holder lost the port"

    # Let go, the port is the program's again.
    kill "$holder_pid"
    wait "$holder_pid" 2>/dev/null || true
    start_card freed --card z410 --exit-after-closes 1
    run_program freed "get;exit"
    wait_card freed
    close_pty_pair
    expect_whole_box freed "QRL card configuration retrieved."
    expect_no_box freed "All Com ports are currently connected"
    report_latency freed
}

case_permission() {
    getent passwd nobody >/dev/null || { echo "e2e: no user nobody: skipped"; return; }
    getent group dialout >/dev/null || { echo "e2e: no group dialout: skipped"; return; }
    if [[ $(id -u) -ne 0 ]]; then echo "e2e: not root, cannot run as another user: skipped"; return; fi
    open_pty_pair permission
    local device
    device=$(readlink -f "$work/com1")
    chown root:dialout "$device"
    chmod 0660 "$device"

    # The ordinary user's own home and settings; the work folder only lets it through.
    local own=$work/nobody
    mkdir -p "$own/config/Ombrix" "$own/home" "$own/runtime"
    chmod 711 "$work"
    chmod 700 "$own/runtime"
    printf '[Ports]\nCOM1=%s\nCOM2=%s\n[File]\nComm=1\nCardType=1\n' "$work/com1" "$work/no-such-port" \
        >"$own/config/Ombrix/Panelsmith.conf"
    chown -R nobody "$own"

    local status=0
    "${own_env[@]}" HOME="$own/home" XDG_CONFIG_HOME="$own/config" XDG_CACHE_HOME="$own/home/.cache" \
        XDG_DATA_HOME="$own/home/.local/share" XDG_RUNTIME_DIR="$own/runtime" PANELSMITH_SCRIPT="get;exit" \
        setpriv --reuid=nobody --regid=nogroup --clear-groups timeout 120 "$program" \
        >"$work/permission.log" 2>&1 || status=$?
    close_pty_pair
    grep -q '^script: ' "$work/permission.log" || fail "permission: the program did not run its script"
    [[ $status -eq 0 ]] || fail "permission: the program failed or hung (status $status)"
    expect_box permission "All Com ports are currently connected to other programs or are not available."
    report_latency permission
    expect_box_line permission "Com 1 ($work/com1): you may not open this device: it belongs to the group \"dialout\".  Add yourself to that group with \"sudo usermod -aG dialout nobody\", then log out and log in again: a new group counts only from a new login."
}

e2e_cases "$@"
echo "e2e: ports that cannot be used say why"
