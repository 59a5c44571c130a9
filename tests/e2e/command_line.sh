#!/usr/bin/env bash
# The command line against the simulated card over pty pairs, beside the window doing the
# same (a scripted run):
#   single11, single10, dual3, dual2: on a card of each type and setup version, restore
#     sends the defaults of the card's own type (the settings name the other type), get
#     saves the file the window saves after Get Configuration, and send delivers what the
#     window sends after opening that file; each byte for byte, status 0, and the
#     operator's settings file untouched (its bytes and its time); each prints the card
#     it talked to (model, serial number, setup version) on stdout after the file.
#   refusals: a missing file, a folder, a named pipe, a damaged file, a file of the other
#     card type, a port that is not there (COM2 named as Com 2), a port another run holds,
#     no card on the line, unknown commands and options: each one line on stderr and its
#     status.
#   faults: a card that falls silent or restarts in the middle of its image: status 1
#     within the link's limits, and a file that was there stays as it was.
#   interrupt, terminate, hang_up: Ctrl+C, SIGTERM and SIGHUP while the image crosses:
#     status 130, 143 and 129, one line, no file (nor a half-written one) nor lock left;
#     the program's SYN crosses the line whole before its settings go back, and the next
#     get succeeds at once.
#   window_signals: the same signals to the window in the middle of a Get end it as File >
#     Exit does, with the same close.
#   send_stopped: Ctrl+C while the program's image crosses to a card that serves what it
#     stored: the program throws away what it had not sent before its SYN, the card hears
#     the frame cut short and keeps its setup (the next get brings it back), and status
#     130 and the line say so; the journal says stopped.
#   window_send_stopped: the same for the window's send, ended by SIGTERM as File > Exit
#     ends it.
#   side_by_side: four gets at once, each on its own pty pair and card, take about as
#     long as one (the times are printed).
#   window_file: `qrl-panelsmith FILE` opens FILE after start-up (a scripted save shows
#     it), and a damaged FILE gets Open's box; a configuration named card1.bak or card1
#     opens there and through File > Open, a text file named notes.qrl does not.
#   send_any_name: send takes a configuration file whatever its name (card1.bak, card1).
#   unwritable: get into a missing, a read-only and a full folder, and under a name
#     longer than the file system allows, is refused before the card is asked; a tmpfs
#     without a size (no blocks counted) is no full folder, and the get saves there.
#   stdout: the progress line goes to the terminal on stderr, never to stdout; a result
#     that cannot be written to stdout fails the run; --help takes no argument.
#
# usage: command_line.sh PATH-OF-qrl-panelsmith PATH-OF-cardsim [CASE]   (default: every case)
set -euo pipefail

# shellcheck source=lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/harness.sh"
e2e_begin card "$@"

# cli_with_card NAME CARDSIM-OPTIONS... -- ARGS...: one command against the card on a
# fresh pty pair (the program's end is $work/com1); the card ends after one close, or
# is ended once the command has.
cli_with_card() {
    local name=$1
    shift
    local options=()
    while [[ $1 != -- ]]; do
        options+=("$1")
        shift
    done
    shift
    open_pty_pair "$name"
    start_card "$name" --program-line "$work/com1" --exit-after-closes 1 "${options[@]}" 2>"$work/$name.card.log"
    cli "$name" "$@"
    kill "$card_pid" 2>/dev/null || true
    wait "$card_pid" 2>/dev/null || true
    close_pty_pair
}

# ---- Each card type and setup version, byte for byte beside the window ----

# The card simulator's serial number as the program prints it.
card_serial=5A3431002A

# expect_card NAME MODEL VERSION: the run's stdout ends with the card it talked to.
expect_card() {
    [[ $(tail -n 1 "$work/$1.out") == "card $2 serial $card_serial version $3" ]] ||
        fail "$1: stdout does not end with the card $2 ($(cat "$work/$1.out"))"
}

# transfers NAME CARD VERSION CARDTYPE OTHER-CARDTYPE MODEL
transfers() {
    local name=$1 card=$2 version=$3 own=$4 other=$5 model=$6

    # The window's restore is a send of the defaults it starts with: its reference.
    run_with_card "$name-window-defaults" "$own" "send;exit" --card "$card" --version "$version" \
        --save-image "$work/$name.window-defaults" --exit-after-closes 1
    configure "$other" "$work/com1" "$work/no-such-port" 1
    cli_with_card "$name-restore" --card "$card" --version "$version" --save-image "$work/$name.restored" -- \
        restore --port "$work/com1"
    expect_status "$name-restore" 0
    [[ $(wc -l <"$work/$name-restore.out") -eq 1 ]] || fail "$name-restore: more than the card on stdout"
    expect_card "$name-restore" "$model" "$version"
    local restored_in=$elapsed
    cmp -s "$work/$name.restored" "$work/$name.window-defaults" ||
        fail "$name-restore: the card got other defaults than the window's restore sends"
    grep -qF 'Restore QRL card' "$work/$name-restore.err" && fail "$name-restore: the command asked its question"

    # Get: the card serves the defaults it was restored to, with a setting of its own.
    local served=$work/$name.served
    cp "$work/$name.restored" "$served"
    run_with_card "$name-window-get" "$other" "get;save $work/$name.window.qcx;exit" --card "$card" \
        --version "$version" --image "$served" --exit-after-closes 1
    cli_with_card "$name-get" --card "$card" --version "$version" --image "$served" -- \
        get --port "$work/com1" "$work/$name.qcx"
    expect_status "$name-get" 0
    local got_in=$elapsed
    expect_said "$name-get" "QRL card configuration retrieved."
    [[ $(head -n 1 "$work/$name-get.out") == "$work/$name.qcx" ]] || fail "$name-get: stdout does not name the file"
    expect_card "$name-get" "$model" "$version"
    cmp -s "$work/$name.qcx" "$work/$name.window.qcx" || fail "$name-get: the file differs from the window's"

    # Send: the file just retrieved, to the same card.
    run_with_card "$name-window-send" "$other" "open $work/$name.qcx;send;exit" --card "$card" \
        --version "$version" --save-image "$work/$name.window-sent" --exit-after-closes 1
    cli_with_card "$name-send" --card "$card" --version "$version" --save-image "$work/$name.sent" -- \
        send --port "$work/com1" "$work/$name.qcx"
    expect_status "$name-send" 0
    [[ $(head -n 1 "$work/$name-send.out") == "$work/$name.qcx" ]] || fail "$name-send: stdout does not name the file"
    expect_card "$name-send" "$model" "$version"
    cmp -s "$work/$name.sent" "$work/$name.window-sent" ||
        fail "$name-send: the card got another image than the window sends"
    cmp -s "$work/$name.sent" "$served" || fail "$name-send: the image sent back differs from the one retrieved"
    echo "e2e: $name: restore ${restored_in}s, get ${got_in}s, send ${elapsed}s, each byte for byte as the window"
}
case_single11() { transfers single11 z410 11 1 2 Z410QRL; }
case_single10() { transfers single10 z410 10 1 2 Z410QRL; }
case_dual3() { transfers dual3 z411 3 2 1 Z411QRL-PX; }
case_dual2() { transfers dual2 z411 2 2 1 Z411QRL-PX; }

# ---- Refusals ----

# stop_process PID: stops the process and waits until the system shows it stopped (a
# STOP takes effect on the process's way back from the kernel); false when it is gone or
# does not stop within 2 s.
stop_process() {
    kill -STOP "$1" 2>/dev/null || return 1
    local state _
    for _ in $(seq 200); do
        state=$(awk '{ print $3 }' "/proc/$1/stat" 2>/dev/null || true)
        [[ -n $state ]] || return 1
        [[ $state == T ]] && return 0
        sleep 0.01
    done
    return 1
}

case_refusals() {
    configure 1 "$work/com1" "$work/no-such-port" 1
    local kept=$work/kept.qcx
    printf 'kept' >"$kept"

    cli usage-unknown fetch --port "$work/com1"
    expect_status usage-unknown 2
    expect_said usage-unknown "unknown command 'fetch'"
    cli usage-option get --speed 1200 "$kept"
    expect_status usage-option 2
    expect_said usage-option "get: unknown option '--speed'"
    cli usage-file send --port "$work/com1"
    expect_status usage-file 2
    local name
    for name in usage-unknown usage-option usage-file; do
        [[ $(wc -l <"$work/$name.err") -eq 1 ]] || fail "$name: more than one line on stderr"
    done
    cli help send --help
    expect_status help 0
    grep -q '^usage: qrl-panelsmith send' "$work/help.out" || fail "help: no usage on stdout"
    cli version --version
    expect_status version 0
    grep -q '^qrl-panelsmith [0-9]' "$work/version.out" || fail "version: no version on stdout"

    # Files the window refuses: the card is never asked. Each line names the file, and
    # the system's reason where the system refused it.
    mkdir "$work/folder.qcx"
    mkfifo "$work/pipe.qcx"
    printf 'QCF damaged' >"$work/damaged.qcx"
    printf 'a text\n' >"$work/notes.txt"
    printf 'x' >"$work/locked.qcx"
    chmod 000 "$work/locked.qcx"
    local file said long_name run
    long_name=$(printf 'n%.0s' $(seq 300)).qcx
    for file in folder.qcx pipe.qcx damaged.qcx notes.txt locked.qcx "$long_name"; do
        case $file in
            folder.qcx) said="cannot open $work/$file: it is a folder, not a regular file" ;;
            pipe.qcx) said="cannot open $work/$file: it is a named pipe (FIFO), not a regular file" ;;
            damaged.qcx) said="File is corrupt.  Could not open $work/$file" ;;
            notes.txt) said="$work/$file: Error during load, open aborted! (it is not a QRL configuration file)" ;;
            # (root reads any file: then the file is only damaged)
            locked.qcx) [[ $(id -u) -eq 0 ]] && said="File is corrupt.  Could not open $work/$file" ||
                said="cannot open $work/$file: it cannot be read (Permission denied)" ;;
            *) said="cannot open $work/$file: File name too long" ;;
        esac
        # (the run's own files are named by the first letters of the file's name alone)
        run="send-${file:0:12}"
        cli "$run" send --port "$work/no-such-port" "$work/$file"
        expect_status "$run" 2
        expect_said "$run" "$said"
        [[ $(wc -l <"$work/$run.err") -eq 1 ]] || fail "$run: more than one line on stderr"
    done
    # diff names the side that failed.
    cli diff-sides diff "$work/damaged.qcx" "$work/notes.txt"
    expect_status diff-sides 2
    expect_said diff-sides "File is corrupt.  Could not open $work/damaged.qcx"
    cli send-missing send --port "$work/no-such-port" "$work/missing.qcx"
    expect_status send-missing 2
    [[ $(cat "$work/send-missing.err") == "qrl-panelsmith: cannot open $work/missing.qcx: no such file" ]] ||
        fail "send-missing: stderr says \"$(cat "$work/send-missing.err")\""
    cli get-folder get --port "$work/no-such-port" "$work/folder.qcx"
    expect_status get-folder 2

    # A port that is not there, named as a path and as the Com port the settings map to it.
    cli no-port get --port "$work/no-such-port" "$kept"
    expect_status no-port 1
    # The port and why it cannot be used lead the line.
    expect_said no-port "$work/no-such-port: there is no such device; it may have been unplugged.  All Com ports are currently connected to other programs or are not available."
    [[ $(cat "$kept") == kept ]] || fail "no-port: the file was touched"
    cli no-com2 get --port COM2 "$kept"
    expect_status no-com2 1
    expect_said no-com2 "COM2 ($work/no-such-port): there is no such device; it may have been unplugged.  All Com ports are currently connected to other programs or are not available."
    if grep -qF "Com 1 (" "$work/no-com2.err"; then fail "no-com2: the port is named Com 1"; fi

    # No card on the line: the link gives up within its limits.
    open_pty_pair no-card
    cli no-card get --port "$work/com1" "$kept"
    close_pty_pair
    expect_status no-card 1
    expect_said no-card "$work/com1: Not an Ombrix QRL card, or card isn't responding."
    [[ $(cat "$kept") == kept ]] || fail "no-card: the file was touched"
    echo "e2e: refusals: no card given up after ${elapsed}s"

    # A port another run holds: the second run is refused at once, the first goes on.
    # The first's probe of the port takes the lock and lets it go again before its
    # connection, so the second tries while the first is held still in its connection
    # (its lock there, its card slow with the image), however late a loaded machine
    # starts either.
    open_pty_pair held
    start_card held --program-line "$work/com1" --exit-after-closes 1 --card z410 --image-delay 3000 \
        2>"$work/held.card.log"
    "${own_env[@]}" timeout -k 10 120 "$program" get --port "$work/com1" "$work/held-first.qcx" \
        >"$work/held-first.out" 2>"$work/held-first.err" &
    local first=$! holder='' held_still='' _
    pids+=("$first")
    for _ in $(seq 600); do
        holder=$(cat "$work"/lock/LCK..* 2>/dev/null | tr -d ' \n' || true)
        if [[ -n $holder ]]; then
            if stop_process "$holder" && grep -q "program>card  02" "$work/held.transcript" 2>/dev/null &&
                [[ -n $(ls -A "$work/lock") ]]; then
                held_still=$holder
                break
            fi
            kill -CONT "$holder" 2>/dev/null || true
        fi
        kill -0 "$first" 2>/dev/null || break
        sleep 0.05
    done
    [[ -n $held_still ]] || fail "held: the first run was never seen in its connection ($(cat "$work/held-first.err"))"
    cli held-second get --port "$work/com1" "$kept"
    kill -CONT "$held_still"
    local first_status=0
    wait "$first" || first_status=$?
    kill "$card_pid" 2>/dev/null || true
    wait "$card_pid" 2>/dev/null || true
    close_pty_pair
    expect_status held-second 1
    expect_said held-second "$work/com1: another program is using this device: qrl-panelsmith (process "
    [[ $first_status -ne 124 && $first_status -ne 137 ]] || fail "held: the first run hung"
    echo "e2e: held: the first run went on: status $first_status ($(tr '\n' ' ' <"$work/held-first.err"))"

    # A file of the other card type for the card.
    configure 2 "$work/com1" "$work/no-such-port" 1
    run_files other-type-window "save $work/dual.qcx;exit"
    [[ -s $work/dual.qcx ]] || fail "other-type: the window saved no dual-input file"
    configure 1 "$work/com1" "$work/no-such-port" 1
    cli_with_card other-type --card z410 -- send --port "$work/com1" "$work/dual.qcx"
    expect_status other-type 1
    expect_said other-type "$work/com1: Configuration not sent.  Z411QRL-PX configuration must be sent to a Z411QRL-PX card."
}

# ---- A configuration file under any name ----

case_send_any_name() {
    configure 1 "$work/com1" "$work/no-such-port" 1
    run_files defaults "save $work/defaults.qcx;exit"
    [[ -s $work/defaults.qcx ]] || fail "send_any_name: the window saved no file"
    cp "$work/defaults.qcx" "$work/card1.bak"
    cp "$work/defaults.qcx" "$work/card1"
    local copy
    for copy in card1.bak card1; do
        cli_with_card "send-$copy" --card z410 --save-image "$work/$copy.sent" -- send --port "$work/com1" "$work/$copy"
        expect_status "send-$copy" 0
        expect_said "send-$copy" "QRL card configuration sent."
        [[ $(stat -c %s "$work/$copy.sent") -eq 143 ]] || fail "send-$copy: the card got no image"
    done
}

# ---- Folders that cannot take the file ----

# in_private_mounts COMMAND...: COMMAND in a mount namespace of its own (a user namespace
# as well when not run as root), so that what it mounts is seen by nothing else and goes
# with it.
in_private_mounts() {
    local as=()
    [[ $(id -u) -eq 0 ]] || as=(-r)
    unshare "${as[@]}" -m --propagation private "$@"
}

case_unwritable() {
    configure 1 "$work/com1" "$work/no-such-port" 1
    # Each folder is looked at before the card is: on a port that is not there the
    # refusal is the folder's, not the port's.
    mkdir "$work/ro" "$work/full"
    cli missing-folder get --port "$work/no-such-port" "$work/none/card.qcx"
    expect_status missing-folder 2
    expect_said missing-folder "cannot save to $work/none/card.qcx: $work/none: No such file or directory"

    # A name longer than the file system allows, in a folder that takes files.
    local long
    long=$work/$(printf 'c%.0s' $(seq 300)).qcx
    cli long-name get --port "$work/no-such-port" "$long"
    expect_status long-name 2
    expect_said long-name "cannot save to $long: File name too long"

    # The rest mounts folders of its own in a mount namespace, which a container or a
    # chroot whose root is no mount point may not allow.
    if ! in_private_mounts true 2>"$work/unshare.log"; then
        echo "e2e: unwritable: skipped (the rest): no private mount namespace here: $(cat "$work/unshare.log")"
        exit 77
    fi

    local status
    # A read-only folder: a read-only bind mount of it, and a tmpfs with no room left.
    status=0
    in_private_mounts sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"' sh \
        "$work/ro" "${own_env[@]}" timeout -k 10 60 "$program" get --port "$work/no-such-port" "$work/ro/card" \
        >"$work/read-only.out" 2>"$work/read-only.err" || status=$?
    expect_status read-only 2
    expect_said read-only "cannot save to $work/ro/card.qcx: $work/ro: Read-only file system"
    # Through a link the save would replace the file it leads to: that file's folder is
    # the one looked at.
    touch "$work/ro/linked.qcx"
    ln -s "$work/ro/linked.qcx" "$work/link.qcx"
    status=0
    in_private_mounts sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"' sh \
        "$work/ro" "${own_env[@]}" timeout -k 10 60 "$program" get --port "$work/no-such-port" "$work/link.qcx" \
        >"$work/link.out" 2>"$work/link.err" || status=$?
    expect_status link 2
    expect_said link "cannot save to $work/link.qcx: $work/ro: Read-only file system"
    status=0
    # shellcheck disable=SC2016
    in_private_mounts sh -c 'mount -t tmpfs -o size=64k tmpfs "$1" &&
        { dd if=/dev/zero of="$1/filler" bs=4k 2>/dev/null; [ "$(df --output=avail "$1" | tail -1)" -eq 0 ]; } &&
        shift && exec "$@"' sh \
        "$work/full" "${own_env[@]}" timeout -k 10 60 "$program" get --port "$work/no-such-port" "$work/full/card.qcx" \
        >"$work/full.out" 2>"$work/full.err" || status=$?
    expect_status full 2
    expect_said full "cannot save to $work/full/card.qcx: $work/full: No space left on device"
    local name
    for name in missing-folder read-only link full long-name; do
        [[ $(wc -l <"$work/$name.err") -eq 1 ]] || fail "$name: more than one line on stderr ($(cat "$work/$name.err"))"
        [[ ! -s $work/$name.out ]] || fail "$name: something on stdout"
    done

    # A file system that counts no blocks at all (a tmpfs without a size) is not taken for
    # a full one: the get saves its file there.
    mkdir "$work/unlimited"
    start_card unlimited --card z410 --exit-after-closes 1 2>"$work/unlimited.card.log"
    status=0
    # shellcheck disable=SC2016
    in_private_mounts sh -c 'mount -t tmpfs -o size=0 tmpfs "$1" && [ "$(stat -f -c %b "$1")" -eq 0 ] &&
        folder=$1 && shift && "$@" && [ -s "$folder/card.qcx" ]' sh \
        "$work/unlimited" "${own_env[@]}" timeout -k 10 60 "$program" get --port "$work/com1" \
        "$work/unlimited/card.qcx" >"$work/unlimited.out" 2>"$work/unlimited.err" || status=$?
    expect_status unlimited 0
    expect_said unlimited "QRL card configuration retrieved."
    wait_card unlimited
}

# ---- What goes to stdout ----

case_stdout() {
    configure 1 "$work/com1" "$work/no-such-port" 1
    # With stderr on a terminal (a pty of script's) the progress line is drawn there,
    # and stdout, a file, holds the file's name alone.
    open_pty_pair progress
    start_card progress --program-line "$work/com1" --exit-after-closes 1 --card z410 2>"$work/progress.card.log"
    local status=0
    "${own_env[@]}" timeout -k 10 120 script -qec \
        "'$program' get --port '$work/com1' '$work/progress.qcx' >'$work/progress.out'" "$work/progress.tty" \
        </dev/null >/dev/null 2>&1 || status=$?
    kill "$card_pid" 2>/dev/null || true
    wait "$card_pid" 2>/dev/null || true
    close_pty_pair
    [[ $status -eq 0 ]] || fail "progress: status $status ($(cat "$work/progress.tty"))"
    grep -q 'Retrieving card configuration\.\.\. [0-9]*\.[0-9] s' "$work/progress.tty" ||
        fail "progress: no progress line on the terminal ($(cat "$work/progress.tty"))"
    # stdout: the file's name and the card's line, nothing of the progress line.
    [[ $(head -1 "$work/progress.out") == "$work/progress.qcx" ]] ||
        fail "progress: stdout does not begin with the file's name: $(od -c "$work/progress.out" | head)"
    if grep -q $'Retrieving\\|\r\\|\033' "$work/progress.out"; then
        fail "progress: the progress line reached stdout: $(od -c "$work/progress.out" | head)"
    fi

    # A result that cannot be written to stdout fails the run.
    status=0
    "${own_env[@]}" "$program" --version >/dev/full 2>"$work/full-version.err" || status=$?
    expect_status full-version 2
    expect_said full-version "cannot write to standard output: No space left on device"
    open_pty_pair full-out
    start_card full-out --program-line "$work/com1" --exit-after-closes 1 --card z410 2>"$work/full-out.card.log"
    status=0
    "${own_env[@]}" timeout -k 10 120 "$program" get --port "$work/com1" "$work/full-out.qcx" \
        >/dev/full 2>"$work/full-out.err" || status=$?
    kill "$card_pid" 2>/dev/null || true
    wait "$card_pid" 2>/dev/null || true
    close_pty_pair
    expect_status full-out 2
    expect_said full-out "cannot write to standard output: No space left on device"
    # A reader that went away (`| head` done early) ends no run by its signal: the write
    # fails, the run says so and ends as any run does, its file kept.
    status=0
    open_pty_pair gone-reader
    start_card gone-reader --program-line "$work/com1" --exit-after-closes 1 --card z410 \
        2>"$work/gone-reader.card.log"
    "${own_env[@]}" timeout -k 10 120 "$program" get --port "$work/com1" "$work/gone-reader.qcx" \
        2>"$work/gone-reader.err" | true || status=$?
    wait_card gone-reader
    close_pty_pair
    expect_status gone-reader 2
    expect_said gone-reader "cannot write to standard output: Broken pipe"
    [[ -s $work/gone-reader.qcx ]] || fail "gone-reader: the retrieved setup was not kept"

    cli help-extra --help extra
    expect_status help-extra 2
    expect_said help-extra "unexpected argument 'extra'"
    [[ ! -s $work/help-extra.out ]] || fail "help-extra: the usage was printed"
}

# ---- A card that fails in the middle of its image ----

# fault NAME FAULT NOTICE: a get whose card meets FAULT; the file there stays.
fault() {
    local name=$1 fault=$2 notice=$3
    configure 1 "$work/com1" "$work/no-such-port" 1
    printf 'kept' >"$work/$name.qcx"
    cli_with_card "$name" --card z411 --fault "$fault" -- get --port "$work/com1" "$work/$name.qcx"
    expect_status "$name" 1
    # The line names the port.
    expect_said "$name" "$work/com1: $notice"
    [[ $(cat "$work/$name.qcx") == kept ]] || fail "$name: the file was touched"
    echo "e2e: $name: status 1 after ${elapsed}s"
}
case_silent() { fault silent cut:24 "Data could not be transmitted.  Card may be busy.  Please try again."; }
case_restarts() { fault restarts reboot:21 "Data could not be transmitted.  Card may be busy.  Please try again."; }

# ---- Ctrl+C ----

# stop_mid_image NAME SIGNAL STATUS WORD: SIGNAL while the card's image crosses at 1200
# baud ends the run with STATUS and one line; no file (nor a half-written one) is left,
# nor the run's lock; the program sends its SYN as the window's exit does and lets it
# cross the line before its port's settings go back, so the card hears the close whole
# and the next get finds it at once.
stop_mid_image() {
    local name=$1 signal=$2 expected=$3 word=$4
    # The card serves the window's defaults, which the next get can show.
    [[ -e $work/served ]] ||
        run_with_card defaults 2 "send;exit" --card z411 --save-image "$work/served" --exit-after-closes 1
    configure 1 "$work/com1" "$work/no-such-port" 1
    rm -rf "$work/out"
    mkdir "$work/out"
    open_pty_pair "$name"
    # The card ends by itself after the second close (the next get's), once it has
    # recorded both.
    start_card "$name" --program-line "$work/com1" --exit-after-closes 2 --card z411 --image "$work/served" \
        2>"$work/$name.card.log"
    local status=0 pid
    "${own_env[@]}" "$program" get --port "$work/com1" "$work/out/card.qcx" \
        >"$work/$name.out" 2>"$work/$name.err" &
    pid=$!
    pids+=("$pid")
    # As soon as the card's image has begun (type 24, 3.4 s on the line), the signal: the
    # transfer is surely still under way, however slow the machine.
    await_card_image "$name"
    kill -"$signal" "$pid"
    wait "$pid" || status=$?
    [[ $status -eq $expected ]] || fail "$name: status $status, not $expected ($(cat "$work/$name.err"))"
    [[ $(cat "$work/$name.err") == "qrl-panelsmith: $work/com1: $word; the connection to the card was closed" ]] ||
        fail "$name: stderr says \"$(cat "$work/$name.err")\""
    [[ -z $(ls -A "$work/out") ]] || fail "$name: left $(ls -A "$work/out")"
    [[ -z $(ls -A "$work/lock") ]] || fail "$name: left the lock $(ls -A "$work/lock")"

    cli "$name-next" get --port "$work/com1" "$work/out/next.qcx"
    expect_status "$name-next" 0
    wait_card "$name"
    close_pty_pair
    local heard
    heard=$(grep -c "SYN: the program closes the connection" "$work/$name.transcript" || true)
    [[ $heard -eq 2 ]] || fail "$name: the card heard $heard closes whole, not 2"
    ! grep -q "noise" "$work/$name.transcript" || fail "$name: the card heard noise"
    echo "e2e: $name: the next get took ${elapsed}s"
}
case_interrupt() { stop_mid_image interrupt INT 130 interrupted; }

# The window gets SIGTERM (a logout), SIGHUP or SIGINT while the card's image crosses: it
# ends as File > Exit ends it (status 0, no box), its SYN crosses the line whole, no lock
# is left, and the next get finds the card at once.
case_window_signals() {
    [[ -e $work/served ]] ||
        run_with_card defaults 2 "send;exit" --card z411 --save-image "$work/served" --exit-after-closes 1
    local signal name status
    for signal in TERM HUP INT; do
        name=window_$signal
        configure 2 "$work/com1" "$work/no-such-port" 1
        open_pty_pair "$name"
        start_card "$name" --exit-after-closes 2 --card z411 --image "$work/served" 2>"$work/$name.card.log"
        status=0
        "${own_env[@]}" PANELSMITH_SCRIPT="get" "$program" >"$work/$name.log" 2>&1 &
        local pid=$!
        # (a window whose run fails before its signal is ended with the run)
        pids+=("$pid")
        await_card_image "$name"
        kill -"$signal" "$pid"
        timeout 10 tail --pid="$pid" -f /dev/null || fail "$name: the window did not end"
        wait "$pid" || status=$?
        [[ $status -eq 0 ]] || fail "$name: the window ended with $status"
        ! grep -q '^box: ' "$work/$name.log" || fail "$name: a box was shown: $(grep '^box: ' "$work/$name.log")"
        [[ -z $(ls -A "$work/lock") ]] || fail "$name: left the lock $(ls -A "$work/lock")"
        cli "$name-next" get --port "$work/com1" "$work/$name-next.qcx"
        expect_status "$name-next" 0
        wait_card "$name"
        close_pty_pair
        [[ $(grep -c "SYN: the program closes the connection" "$work/$name.transcript") -eq 2 ]] ||
            fail "$name: the card did not hear both closes whole"
        ! grep -q "noise" "$work/$name.transcript" || fail "$name: the card heard noise"
    done
}
# send_stopped NAME [window]: stop_send over the pty, by the command line or the window.
send_stopped() {
    local name=$1 how=${2:-}
    [[ -e $work/served ]] ||
        run_with_card defaults 2 "send;exit" --card z411 --save-image "$work/served" --exit-after-closes 1
    configure 2 "$work/com1" "$work/no-such-port" 1
    run_files edited "slider VideoInvalidDuration 45;save $work/edited.qcx;exit"
    start_card "$name" --exit-after-closes 3 --card z411 --image "$work/served" --keep-sent \
        2>"$work/$name.card.log"
    stop_send "$name" "$work/com1" "$how"
    wait_card "$name"
    expect_stopped_send "$name" "$how"
    [[ -z $(ls -A "$work/lock") ]] || fail "$name: left the lock $(ls -A "$work/lock")"
}
case_send_stopped() { send_stopped send_stopped; }
case_window_send_stopped() { send_stopped window_send_stopped window; }
case_terminate() { stop_mid_image terminate TERM 143 terminated; }
case_hang_up() { stop_mid_image hang_up HUP 129 "hung up"; }

# ---- Several at once ----

case_side_by_side() {
    configure 1 "$work/com1" "$work/no-such-port" 1
    local n one all start i status_i
    # The card serves the window's defaults.
    run_with_card defaults 2 "send;exit" --card z411 --save-image "$work/served" --exit-after-closes 1
    cli_with_card alone --card z411 --image "$work/served" -- get --port "$work/com1" "$work/alone.qcx"
    expect_status alone 0
    one=$elapsed

    local cards=() runs=()
    # Each card makes its program's line itself (nothing between the two ends).
    for i in 1 2 3 4; do
        "${own_env[@]}" "$cardsim" "$work/com$i" --owns-line --exit-after-closes 1 --card z411 \
            --image "$work/served" --transcript "$work/card$i.transcript" 2>/dev/null &
        cards+=($!)
        pids+=($!)
    done
    for i in 1 2 3 4; do
        for n in $(seq 600); do [[ -e $work/com$i ]] && break; sleep 0.05; done
        [[ -e $work/com$i ]] || fail "side_by_side: card $i made no line"
    done
    start=$(date +%s%N)
    for i in 1 2 3 4; do
        "${own_env[@]}" timeout -k 10 120 "$program" get --port "$work/com$i" "$work/side$i.qcx" \
            >"$work/side$i.out" 2>"$work/side$i.err" &
        runs+=($!)
    done
    for i in 0 1 2 3; do
        status_i=0
        wait "${runs[$i]}" || status_i=$?
        [[ $status_i -eq 0 ]] ||
            fail "side_by_side: run $((i + 1)) ended with $status_i ($(cat "$work/side$((i + 1)).err"))"
        cmp -s "$work/side$((i + 1)).qcx" "$work/alone.qcx" || fail "side_by_side: run $((i + 1)) saved another file"
    done
    all=$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.2f", ns / 1e9 }')
    for i in 0 1 2 3; do
        kill "${cards[$i]}" 2>/dev/null || true
    done
    echo "e2e: side_by_side: one get ${one}s; four at once ${all}s"
}

# ---- The window takes a file ----

case_window_file() {
    configure 1 "$work/com1" "$work/no-such-port" 1
    # A dual-input file the window saved, opened from the command line by a window of the
    # other layout, and saved again unchanged.
    configure 2 "$work/com1" "$work/no-such-port" 1
    run_files make "save $work/dual.qcx;exit"
    [[ -s $work/dual.qcx ]] || fail "window_file: the window saved no file"
    configure 1 "$work/com1" "$work/no-such-port" 1
    local status=0
    "${own_env[@]}" PANELSMITH_SCRIPT="save $work/again.qcx;exit" timeout -k 10 60 "$program" "$work/dual.qcx" \
        >"$work/window_file.log" 2>&1 || status=$?
    [[ $status -eq 0 ]] || fail "window_file: the window ended with $status"
    cmp -s "$work/again.qcx" "$work/dual.qcx" || fail "window_file: the window did not show the file it was given"
    expect_no_box window_file "Any unsaved changes will be lost."

    printf 'QCF damaged' >"$work/damaged.qcx"
    "${own_env[@]}" PANELSMITH_SCRIPT="exit" timeout -k 10 60 "$program" "$work/damaged.qcx" >"$work/window_bad.log" 2>&1 ||
        fail "window_file: the window failed on a damaged file"
    expect_box window_bad "File is corrupt.  Could not open $work/damaged.qcx"

    # A configuration file is known by its content, whatever its name: a backup copy and
    # one without an extension open as the .qcx does, from the command line and through
    # File > Open.
    cp "$work/dual.qcx" "$work/card1.bak"
    cp "$work/dual.qcx" "$work/card1"
    local copy
    for copy in card1.bak card1; do
        status=0
        "${own_env[@]}" PANELSMITH_SCRIPT="save $work/$copy-given.qcx;open $work/$copy;save $work/$copy-opened.qcx;exit" \
            timeout -k 10 60 "$program" "$work/$copy" >"$work/window-$copy.log" 2>&1 || status=$?
        [[ $status -eq 0 ]] || fail "window_file: $copy: the window ended with $status"
        if grep '^box: ' "$work/window-$copy.log" | grep -qv 'Any unsaved changes will be lost.  Proceed?'; then
            fail "window_file: $copy: $(grep '^box: ' "$work/window-$copy.log")"
        fi
        cmp -s "$work/$copy-given.qcx" "$work/dual.qcx" || fail "window_file: $copy given was not shown"
        cmp -s "$work/$copy-opened.qcx" "$work/dual.qcx" || fail "window_file: $copy opened was not shown"
    done
    # A text file whose name ends in l is no configuration: the text import refuses it.
    printf 'CAMERA 1\r\n' >"$work/notes.qrl"
    "${own_env[@]}" PANELSMITH_SCRIPT="open $work/notes.qrl;exit" timeout -k 10 60 "$program" >"$work/window-text.log" 2>&1 ||
        fail "window_file: the window failed on a text file"
    expect_box window-text "Error during load, open aborted!"
}

# ---- How much a run says ----

# -q: only failures; -v: each stage with its time; PANELSMITH_PORT names the port; on a
# terminal, the progress line tells the share of the setup crossed and what is left.
case_talk() {
    cli_with_card quiet --card z410 -- get -q -p "$work/com1" "$work/quiet.qcx"
    expect_status quiet 0
    [[ ! -s $work/quiet.err ]] || fail "quiet: stderr says $(cat "$work/quiet.err")"
    [[ $(head -n 1 "$work/quiet.out") == "$work/quiet.qcx" ]] || fail "quiet: no result on stdout"
    expect_card quiet Z410QRL 11
    cli quiet-none get --quiet --port "$work/no-such-port" "$work/none.qcx"
    expect_status quiet-none 1
    expect_said quiet-none "$work/no-such-port: there is no such device"

    # The port from the environment; each stage once, in order, its time rising.
    local saved_env=("${own_env[@]}")
    own_env+=(PANELSMITH_PORT="$work/com1")
    cli_with_card verbose --card z410 -- send --verbose "$work/quiet.qcx"
    own_env=("${saved_env[@]}")
    expect_status verbose 0
    local stages
    stages=$(sed -n "s|^qrl-panelsmith: [0-9]*\.[0-9] s $work/com1: ||p" "$work/verbose.err")
    [[ $stages == "connection opened on $work/com1 at 9600 baud
the card names itself Z410QRL
its serial number is 5A3431002A
the card accepts the setup (version 11)
the setup is going out
the card has the setup
connection closed" ]] || fail "verbose: the stages were $(cat "$work/verbose.err")"
    sed -n 's/^qrl-panelsmith: \([0-9]*\.[0-9]\) s .*/\1/p' "$work/verbose.err" | sort -c -g ||
        fail "verbose: the times do not rise"
    expect_said verbose "QRL card configuration sent."
    own_env+=(PANELSMITH_PORT="rfc2217://nowhere")
    cli bad-variable get "$work/x.qcx"
    own_env=("${saved_env[@]}")
    expect_status bad-variable 2
    expect_said bad-variable "PANELSMITH_PORT: rfc2217://nowhere is not a device server's address"

    # On a terminal (script(1) gives the run one).
    open_pty_pair progress
    start_card progress --program-line "$work/com1" --exit-after-closes 1 --card z410 2>"$work/progress.card.log"
    local command
    command=$(printf '%q ' "${own_env[@]}" "$program" get --port "$work/com1" "$work/progress.qcx")
    timeout -k 10 120 script -qec "$command" /dev/null >"$work/progress.tty" </dev/null || fail "progress: status $?"
    kill "$card_pid" 2>/dev/null || true
    wait "$card_pid" 2>/dev/null || true
    close_pty_pair
    grep -aqE 'Retrieving card configuration\.\.\. [0-9]+% \([0-9]+ of [0-9]+ bytes\), [0-9]+\.[0-9] s left; ' "$work/progress.tty" ||
        fail "progress: no share crossed on the terminal ($(tr '\r' '\n' <"$work/progress.tty" | tail -n 5))"
    # Not on a file.
    if grep -aq ' s left' "$work"/quiet.err "$work"/verbose.err; then fail "talk: a progress line in a file"; fi
}

e2e_cases "$@"
echo "e2e: the command line over pty pairs passed${3:+ ($3)}"
