#!/usr/bin/env bash
# Where a get saves its file, on real file systems, against the simulated card; the journal
# never names a file that was not written (command_line.sh's case unwritable has the
# refusals of a missing, read-only or full folder and of a name too long):
#   full_disk: the window's get, saved onto a full tmpfs, names no file in the journal; on
#     a tmpfs that fills while the card talks, a get's save fails with the system's reason,
#     no file is left, and the journal's line says failed and why; a journal on a full
#     tmpfs stops no send --keep-card-id --verify (both read-backs included) and is said
#     once.
#   longest_name: the longest name the file system allows is saved, and saved over.
#   unwritable: a folder the user may not write in (as the user nobody, where the test
#     runs as root) is refused before the card hears a byte, with no journal line.
# Each tmpfs is the run's own, in a mount namespace of its own (unshare); a case that needs
# one is skipped where none can be made.
#
# usage: get_file_places.sh PATH-OF-qrl-panelsmith PATH-OF-cardsim [CASE]   (default: every case)
set -euo pipefail

# shellcheck source=lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/harness.sh"
e2e_begin card "$@"

journal=$work/state/qrl-panelsmith/journal.log
card_serial=5A3431002A
disk=$work/disk
disk_size=64k
# A mount namespace of the run's own: as another user than root, in a user namespace.
disk_namespace=(unshare --mount --propagation private)
[[ $(id -u) -eq 0 ]] || disk_namespace=(unshare --user --map-root-user --mount --propagation private)

# journal_lines: the journal's lines without their time.
journal_lines() { cut -f 2- "$journal" 2>/dev/null || true; }

# need_disk: exits 77 (skipped) where no mount namespace with a tmpfs of its own can be made.
need_disk() {
    mkdir -p "$disk"
    if ! "${disk_namespace[@]}" mount -t tmpfs -o "size=$disk_size" tmpfs "$disk" 2>/dev/null; then
        echo "e2e: skipped: no mount namespace with a tmpfs of the run's own can be made here"
        exit 77
    fi
}

# on_disk NAME FILL COMMAND...: COMMAND in a mount namespace of its own, in the
# background, with a tmpfs of $disk_size at $disk, filled up first when FILL is "full".
# Its stdout and stderr go to NAME.out and NAME.err, and what the disk holds once it has
# ended to NAME.left. Sets `disk_pid`, a process in the
# namespace while COMMAND runs (the disk is /proc/$disk_pid/root$disk meanwhile).
on_disk() {
    local name=$1 fill=$2
    shift 2
    "${disk_namespace[@]}" bash -c '
        disk=$1 size=$2 fill=$3 out=$4
        shift 4
        mount -t tmpfs -o "size=$size,mode=0777" tmpfs "$disk" || exit 99
        if [[ $fill == full ]]; then cat /dev/zero >"$disk/fill" 2>/dev/null; fi
        "$@" >"$out.out" 2>"$out.err" </dev/null
        status=$?
        ls -A "$disk" >"$out.left"
        exit $status' on_disk "$disk" "$disk_size" "$fill" "$work/$name" "$@" &
    disk_pid=$!
    pids+=("$disk_pid")
}

# disk_end NAME: waits for the run on_disk started; sets `status`.
disk_end() {
    status=0
    bounded "$1" 120 "$disk_pid" || status=$?
    [[ $status -ne 124 ]] || fail "$1: the program hung"
    [[ $status -ne 99 ]] || fail "$1: the disk could not be made"
}

# expect_left NAME FILES...: the disk held FILES (by name, in order) once NAME had ended.
expect_left() {
    local name=$1
    shift
    [[ $(cat "$work/$name.left") == "$(printf '%s\n' "$@")" ]] || fail "$name: the disk holds: $(cat "$work/$name.left")"
}

# card_asked_nothing NAME: the card of NAME heard no byte of the program's; it is ended.
card_asked_nothing() {
    ! grep -q 'program>card' "$work/$1.transcript" || fail "$1: the card was asked before the file's place was proven"
    kill "$card_pid" 2>/dev/null || true
    wait "$card_pid" 2>/dev/null || true
}

case_full_disk() {
    need_disk
    rm -f "$journal"
    # The window's get saved onto the full disk: the save fails as Save does, and the
    # get's line names no file (the window's get saves none).
    configure 1 "$work/com1" "$work/no-such-port" 1
    start_card window --card z410 --exit-after-closes 1
    on_disk window full "${own_env[@]}" PANELSMITH_SCRIPT="get;save $disk/window.qcx;exit" "$program"
    disk_end window
    cat "$work/window.out" "$work/window.err" >"$work/window.log"
    [[ $status -eq 0 ]] || fail "window: status $status"
    wait_card window
    expect_box window "QRL card configuration retrieved."
    expect_whole_box window "Error during save, save aborted!"
    expect_left window fill
    [[ $(journal_lines) == "get	COM1	$work/com1	Z410QRL	$card_serial	11	-	done	QRL card configuration retrieved." ]] ||
        fail "window: the journal has $(journal_lines)"
    rm -f "$journal"

    # The disk fills while the card talks: held still until the program has its line open
    # (its file's place proven before that), the card lets it go once the disk is full.
    start_card full_during --card z410 --exit-after-closes 1
    kill -STOP "$card_pid"
    on_disk full_during empty "${own_env[@]}" "$program" get --port "$work/com1" "$disk/card.qcx"
    local line _ opened=
    line=$(readlink -f "$work/com1")
    for _ in $(seq 600); do
        local held
        for held in $(pgrep -P "$disk_pid" || true); do
            if find "/proc/$held/fd" -lname "$line" 2>/dev/null | grep -q .; then opened=$held; fi
        done
        [[ -n $opened ]] && break
        sleep 0.05
    done
    [[ -n $opened ]] || { kill -CONT "$card_pid"; fail "full_during: the program did not open its line"; }
    cat /dev/zero >"/proc/$disk_pid/root$disk/fill" 2>/dev/null || true
    kill -CONT "$card_pid"
    disk_end full_during
    wait_card full_during
    expect_status full_during 2
    expect_said full_during "QRL card configuration retrieved."
    expect_said full_during "$disk/card.qcx: Error during save, save aborted!"
    expect_said full_during "cannot write $disk/card.qcx: No space left on device"
    [[ ! -s $work/full_during.out ]] || fail "full_during: stdout has $(cat "$work/full_during.out")"
    expect_left full_during fill
    [[ $(journal_lines) == "get	$work/com1	$work/com1	Z410QRL	$card_serial	11	$disk/card.qcx	failed	QRL card configuration retrieved. | Error during save, save aborted! | cannot write $disk/card.qcx: No space left on device" ]] ||
        fail "full_during: the journal has $(journal_lines)"
    echo "e2e: full_during: $(journal_lines)"

    # The journal itself on a full disk: a send that reads the card back before and after
    # goes through, and the line not written is said once.
    start_card journal_full --card z410 --keep-sent --exit-after-closes 4
    cli journal_source get --port "$work/com1" "$work/sent.qcx"
    expect_status journal_source 0
    on_disk journal_full full "${own_env[@]}" XDG_STATE_HOME="$disk/state" "$program" send --keep-card-id --verify \
        --port "$work/com1" "$work/sent.qcx"
    disk_end journal_full
    wait_card journal_full
    expect_status journal_full 0
    [[ $(grep -c 'journal not written' "$work/journal_full.err") -eq 1 ]] ||
        fail "journal_full: stderr says $(cat "$work/journal_full.err")"
    expect_said journal_full "journal not written: $disk/state/qrl-panelsmith/journal.log: No space left on device"
}

case_longest_name() {
    rm -f "$journal"
    local name
    name=$work/$(printf 'l%.0s' $(seq $(($(getconf NAME_MAX "$work") - 4)))).qcx
    start_card longest --card z410 --exit-after-closes 2
    cli longest get --port "$work/com1" "$name"
    expect_status longest 0
    cli longest-again get --port "$work/com1" "$name"
    expect_status longest-again 0
    wait_card longest
    [[ $(stat -c %s "$name") -eq 205 ]] || fail "longest: no file of 205 bytes"
    [[ $(find "$work" -maxdepth 1 -name '.qrl-panelsmith-*' | wc -l) -eq 0 ]] || fail "longest: a new file was left beside it"
    [[ $(journal_lines | cut -f 7,8 | sort -u) == "$name	done" ]] || fail "longest: the journal has $(journal_lines)"
}

case_unwritable() {
    rm -f "$journal"
    local own=$work/user drop=()
    mkdir -p "$own/home" "$own/runtime" "$work/locked"
    chmod 711 "$work"
    chmod 700 "$own/runtime"
    if [[ $(id -u) -eq 0 ]]; then
        getent passwd nobody >/dev/null || fail "unwritable: no user nobody"
        chown -R nobody "$own"
        chmod 755 "$work/locked"
        drop=(setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups)
    else
        chmod 555 "$work/locked"
    fi
    start_card unwritable --card z410
    status=0
    "${own_env[@]}" HOME="$own/home" XDG_RUNTIME_DIR="$own/runtime" XDG_STATE_HOME="$own/state" \
        "${drop[@]}" timeout -k 10 120 "$program" get --port "$work/com1" "$work/locked/card.qcx" \
        >"$work/unwritable.out" 2>"$work/unwritable.err" </dev/null || status=$?
    expect_status unwritable 2
    local said="cannot save to $work/locked/card.qcx: $work/locked: Permission denied"
    [[ $(cat "$work/unwritable.err") == "qrl-panelsmith: $said" ]] ||
        fail "unwritable: stderr says \"$(cat "$work/unwritable.err")\""
    [[ ! -s $work/unwritable.out ]] || fail "unwritable: stdout has $(cat "$work/unwritable.out")"
    card_asked_nothing unwritable
    [[ ! -e $own/state ]] || fail "unwritable: the user's journal has $(cat "$own/state/qrl-panelsmith/journal.log")"
    [[ -z $(ls -A "$work/locked") ]] || fail "unwritable: the folder holds $(ls -A "$work/locked")"
}

e2e_cases "$@"
