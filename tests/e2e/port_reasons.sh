#!/usr/bin/env bash
# The real program finds its port unusable and says why, in the box that says no port
# is available: each Com port, its device and the reason in the operator's words.
#   held:       another process holds the program's end of the line exclusively
#               (as a terminal program does); the box names it and its process id.
#               Once it lets go, the next Get finds the port and retrieves.
#   claims:     another program's live lock file and another process that has the port
#               open are refused and named; a stale lock is removed, and a named pipe
#               under the lock's name holds nothing up.
#   others_lock: a live lock of another user's process is refused and named, not
#               taken for stale.
#   permission: the program runs as an ordinary user and may not open the port; the box
#               gives the advice that fits: the group and the command that adds the user
#               to it, only a new login, or that only root may open it.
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
        sleep 1 while 1;' "$1" "$ready" 2>"$work/holder.log" &  # (a second at a time: see open_pty_pair)
    holder_pid=$!
    pids+=("$holder_pid")
    for _ in $(seq 600); do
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
    configure 1 "$work/com1" "$work/no-such-port" 1
    start_card card --card z410 --exit-after-closes 1 2>"$work/card.log"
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
    run_program freed "get;exit"
    wait_card card
    expect_whole_box freed "QRL card configuration retrieved."
    expect_no_box freed "All Com ports are currently connected"
    report_latency freed
}

# lock_name: the lock file name of the program's line: LCK.. and the pty's kernel name.
lock_name() {
    local device
    device=$(readlink -f "$work/com1")
    device=${device#/dev/}
    echo "LCK..${device//\//_}"
}

# lock_held_by_sleep LOCK: a running process (minicom's part played by a sleep) and its
# lock file in the UUCP text form; sets `holder`.
lock_held_by_sleep() {
    "${own_env[@]}" sleep 300 &
    holder=$!
    pids+=("$holder")
    printf '%10d\n' "$holder" >"$1"
}

# expect_lock_kept NAME LOCK: the program refused the port naming the lock's process,
# and left the lock as it was; then the process ends.
expect_lock_kept() {
    expect_box_line "$1" "Com 1 ($work/com1): another program is using this device: sleep (process $holder)."
    [[ $(cat "$2") == "$(printf '%10d' "$holder")" ]] || fail "$1: the lock was changed or removed"
    kill "$holder"
    wait "$holder" 2>/dev/null || true
}

# Another program's claims on the line, each as other serial programs make them: the
# program refuses the port and names the holder, and the claim stays as it was.
#   live_lock:   a lock file (the UUCP text form) of a running process (minicom's part
#                played by a sleep);
#   shared_hold: a process that has the port open without an exclusive hold.
# Then what is no claim: a lock whose process has ended is removed, and a named pipe
# under the lock's name (anyone may make one) holds nothing up; the card is retrieved.
case_claims() {
    configure 1 "$work/com1" "$work/no-such-port" 1
    start_card card --card z410 --exit-after-closes 2 2>"$work/card.log"
    local lock
    lock=$work/lock/$(lock_name)

    local holder
    lock_held_by_sleep "$lock"
    run_program live_lock "get;exit"
    expect_lock_kept live_lock "$lock"
    rm -f "$lock"

    "${own_env[@]}" perl -e 'open(my $port, "<", $ARGV[0]) or die "$ARGV[0]: $!\n"; $0 = "logger"; sleep 300;' \
        "$work/com1" 2>"$work/reader.log" &
    local reader=$!
    pids+=("$reader")
    for _ in $(seq 600); do
        [[ $(cat "/proc/$reader/comm" 2>/dev/null) == logger ]] && break
        sleep 0.05
    done
    run_program shared_hold "get;exit"
    expect_box_line shared_hold "Com 1 ($work/com1): another program is using this device: logger (process $reader)."
    kill "$reader"
    wait "$reader" 2>/dev/null || true

    # A lock of a process that has ended, in another of the folders locks are read from
    # (/tmp's part played by the run's own), and a named pipe where the program's own
    # lock goes.
    "${own_env[@]}" true &
    local ended=$!
    wait "$ended"
    printf '%10d\n' "$ended" >"$work/lock/$(lock_name).stale"
    mv "$work/lock/$(lock_name).stale" "$lock"
    run_program stale_lock "get;exit"
    [[ ! -e $lock ]] || fail "stale_lock: the stale lock stays"
    mkfifo "$lock"
    run_program fifo_lock "get;exit"
    wait_card card
    [[ -p $lock ]] || fail "fifo_lock: the named pipe went"
    expect_whole_box stale_lock "QRL card configuration retrieved."
    expect_whole_box fifo_lock "QRL card configuration retrieved."
    report_latency fifo_lock
}

# for_nobody CASE: the program, and the leak check's suppressions where the sanitizer pass
# names some, copied where the user nobody can reach them: the build may lie in a home no
# other user may enter (root's, 0700, as on a fresh machine or in a container). Sets
# `nobody_program` and `nobody_env` (what the run's environment changes for it). Where
# nobody cannot reach the copy either (a work folder under such a home), the case is
# skipped, saying why.
for_nobody() {
    local case_name=$1 shared=$work/for-nobody
    nobody_program=$shared/qrl-panelsmith
    nobody_env=()
    if [[ ! -e $nobody_program ]]; then
        mkdir -p "$shared"
        chmod 711 "$work"
        chmod 755 "$shared"
        install -m 0755 "$program" "$nobody_program"
    fi
    if [[ ${LSAN_OPTIONS:-} =~ (^|:)suppressions=([^:]*) ]]; then
        local suppressions=${BASH_REMATCH[2]}
        install -m 0644 "$suppressions" "$shared/lsan_suppressions.txt"
        nobody_env=(LSAN_OPTIONS="${LSAN_OPTIONS/suppressions=$suppressions/suppressions=$shared/lsan_suppressions.txt}")
    fi
    if ! setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups test -x "$nobody_program"; then
        echo "e2e: $case_name: skipped: the user nobody cannot reach $shared (the work folder's parents shut it out)"
        exit 77
    fi
}

# as_user NAME GROUP: the program's script "get;exit" as the user nobody with GROUP as its
# only group (as root), or as the user running the test (otherwise); its own home and
# settings, the work folder only letting it through. Output in NAME.log.
as_user() {
    local name=$1 group=$2 status=0
    local own=$work/user
    mkdir -p "$own/config/Ombrix" "$own/home" "$own/runtime"
    chmod 711 "$work"
    chmod 700 "$own/runtime"
    printf '[Ports]\nCOM1=%s\nCOM2=%s\n[File]\nComm=1\nCardType=1\n' "$work/com1" "$work/no-such-port" \
        >"$own/config/Ombrix/Panelsmith.conf"
    local drop=() run_program=$program
    if [[ $(id -u) -eq 0 ]]; then
        chown -R nobody "$own"
        drop=("${nobody_env[@]}" setpriv --reuid=nobody --regid="$group" --clear-groups)
        run_program=$nobody_program
    fi
    "${own_env[@]}" HOME="$own/home" XDG_CONFIG_HOME="$own/config" XDG_CACHE_HOME="$own/home/.cache" \
        XDG_DATA_HOME="$own/home/.local/share" XDG_RUNTIME_DIR="$own/runtime" PANELSMITH_SCRIPT="get;exit" \
        "${drop[@]}" timeout -k 10 120 "$run_program" >"$work/$name.log" 2>&1 || status=$?
    grep -q '^script: ' "$work/$name.log" || fail "$name: the program did not run its script"
    [[ $status -eq 0 ]] || fail "$name: the program failed or hung (status $status)"
    expect_box "$name" "All Com ports are currently connected to other programs or are not available."
    report_latency "$name"
}

# A device the user may not open: the advice fits the device and the user. As root, the
# user nobody (its own group in the group database: nogroup) and the line handed to:
#   dialout, 0660, nobody not in it:        the group, and the command that adds nobody;
#   root, 0600:                             only root may open it; no group helps;
#   nogroup, 0660, this login without it:   only a new login.
# As another user, that user on its own line which only its group (tty, which the user
# is not in) may use: the group and the command; where the line is in the user's own
# group, one that only its owner may use and the owner has shut out: only the owner.
case_permission() {
    open_pty_pair permission
    local device
    device=$(readlink -f "$work/com1")
    if [[ $(id -u) -ne 0 ]]; then
        local me group
        me=$(id -un)
        group=$(stat -c %G "$device")
        if id -Gn | tr ' ' '\n' | grep -qx "$group"; then
            # A system that gives a pty its maker's group: the owner alone, who has
            # taken its own access away.
            chmod 0000 "$device"
            as_user permission_owner "$group"
            close_pty_pair
            expect_box_line permission_owner "Com 1 ($work/com1): you may not open this device: only $me may open it; a udev rule or the owner must give access."
            return
        fi
        chmod 0060 "$device"
        as_user permission_group "$group"
        close_pty_pair
        expect_box_line permission_group "Com 1 ($work/com1): you may not open this device: it belongs to the group \"$group\".  Add yourself to that group with \"sudo usermod -aG $group $me\", then log out and log in again: a new group counts only from a new login."
        return
    fi
    getent passwd nobody >/dev/null || fail "permission: no user nobody"
    getent group dialout >/dev/null || fail "permission: no group dialout"
    for_nobody permission
    local primary
    primary=$(id -gn nobody)

    chown root:dialout "$device"
    chmod 0660 "$device"
    as_user permission_group "$primary"
    expect_box_line permission_group "Com 1 ($work/com1): you may not open this device: it belongs to the group \"dialout\".  Add yourself to that group with \"sudo usermod -aG dialout nobody\", then log out and log in again: a new group counts only from a new login."

    chown root:root "$device"
    chmod 0600 "$device"
    as_user permission_owner "$primary"
    expect_box_line permission_owner "Com 1 ($work/com1): you may not open this device: only root may open it; a udev rule or the owner must give access."

    chown root:"$primary" "$device"
    chmod 0660 "$device"
    as_user permission_login dialout
    expect_box_line permission_login "Com 1 ($work/com1): you may not open this device yet: you are in its group \"$primary\", but this login began before you joined it.  Log out and log in again: a new group counts only from a new login."
    close_pty_pair
}

# A live lock of another user's process: the program, run as nobody, may not signal
# root's process (kill answers EPERM), and the lock is still live: the port is refused
# and the holder named, and the lock is neither taken for stale nor removed.
case_others_lock() {
    if [[ $(id -u) -ne 0 ]]; then
        echo "e2e: others_lock: skipped: running the program as another user needs root"
        exit 77
    fi
    getent passwd nobody >/dev/null || fail "others_lock: no user nobody"
    for_nobody others_lock
    open_pty_pair others_lock
    chmod 0666 "$(readlink -f "$work/com1")"
    local holder lock
    lock=$work/lock/$(lock_name)
    lock_held_by_sleep "$lock"
    as_user others_lock "$(id -gn nobody)"
    expect_lock_kept others_lock "$lock"
    close_pty_pair
}

e2e_cases "$@"
echo "e2e: ports that cannot be used say why"
