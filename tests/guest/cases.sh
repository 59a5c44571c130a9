#!/usr/bin/env bash
# The cases, run in the guest by its init (guest_init.sh) with the program installed on
# the host (RUN/install, which init makes /run/installed). Each case is a function
# `case_NAME() {`: it runs in a shell of its own, its log goes to RUN/share/cases/NAME.log
# and its outcome to NAME.status, which the CTest guest.NAME reports. The cards play on
# the host: a case asks for them, and for the adapter to be pulled out or plugged in,
# over the control line (`host VERB ...`).
#   uart, adapter, by_id: get and send, byte for byte, over /dev/ttyS1 (the 16550), over
#     /dev/ttyUSB0 (ftdi_sio) and through the adapter's /dev/serial/by-id/ link; the card
#     follows the program's switch to 1200 baud with two stop bits from the driver's
#     settings, and hears no noise.
#   automatic_choice: with no port in the settings, the command line and the window
#     take Com 1 as /dev/ttyS1, the real UART that is not the console (ttyS0) nor a
#     phantom (ttyS2, ttyS3), and Com 2 as the adapter, and open no other terminal than
#     the Com port they talk through (strace): the window's start-up opens neither.
#   group: a user outside the group dialout is told the group and the command; a user
#     in it gets the card's setup.
#   unplugged: the adapter pulled out in the middle of a Get says it may have been
#     unplugged and leaves no file; plugged back with the same serial number, its by-id
#     link serves the next Get.
#   foreign_lock: a live lock of another program on ttyUSB0 refuses the device under
#     both its names and names the program; the lock stays.
#   send_stopped: Ctrl+C while a send's image crosses /dev/ttyS1 at 1200 baud: the program
#     says the setup was cut short only where the UART's queue showed bytes of it unsent,
#     and the card then keeps its setup; else that the card may have taken it.
#   clean_opens: gets one after another over /dev/ttyS1 and /dev/ttyUSB0 (five each, or
#     PANELSMITH_GUEST_GETS) all succeed; the bytes the card heard outside the program's
#     frames are counted in the log.
#
# usage: cases.sh RUN [CASE...]   (default: every case)
set -uo pipefail
run=${1:?usage: cases.sh RUN [CASE...]}
shift
share=$run/share
# The program installed on the host in RUN/install, as init put it within every user's reach.
program=/run/installed/bin/qrl-panelsmith
results=$share/cases
# The adapter's serial number, as the host gave it to QEMU.
readonly kAdapterSerial=PS41X0001
# Every run of the program ends well within this: a Get takes about 10 s on TCG, under
# strace (every open stops the program) about 30 s, on a busy machine up to 50 s.
readonly kProgramLimit=180
# The host answers within this (its longest wait, for a card to end, is 20 s).
readonly kHostLimit=90
# A device udev announces shows up within this.
readonly kDeviceLimit=60

# ---- The control line to the host ----
control=
for port in /sys/class/virtio-ports/*; do
    [[ $(cat "$port/name" 2>/dev/null) == control ]] && control=/dev/${port##*/}
done
[[ -n $control ]] || { echo "guest: no control line to the host"; exit 1; }
exec {to_host}<>"$control"
requests=0

# fail MESSAGE: ends the case, saying why.
fail() {
    echo "FAILED: $*"
    exit 1
}

# host VERB ARGS...: the host does it; its answer's text in host_said. A refusal fails
# the case.
host() {
    requests=$((requests + 1))
    local id=$case_name.$requests answer_id status
    printf '%s %s\n' "$id" "$*" >&"$to_host"
    while read -r -t "$kHostLimit" -u "$to_host" answer_id status host_said; do
        [[ $answer_id == "$id" ]] || continue
        [[ $status -eq 0 ]] || fail "the host could not \"$*\": $host_said"
        return 0
    done
    fail "the host did not answer \"$*\""
}

# ---- Runs of the program ----
by_id_link() { echo "/dev/serial/by-id/usb-QEMU_QEMU_USB_SERIAL_$kAdapterSerial-if00-port0"; }

# own_home NAME USER: a fresh home, settings and runtime folder for one run, USER's.
own_home() {
    home=/tmp/runs/$1
    rm -rf "$home"
    mkdir -p "$home/config/Ombrix" "$home/runtime" "$home/cache"
    chmod 700 "$home/runtime"
    chown -R "$2:" "$home"
}

# as_user NAME USER COMMAND...: COMMAND as USER (root, or one of the test users with the
# groups /etc/group gives it) in its own home and an environment built from nothing but
# the sanitizers' options; stdout in NAME.out, stderr in NAME.err; sets `status`.
as_user() {
    local name=$1 user=$2
    shift 2
    own_home "$name" "$user"
    local as=()
    [[ $user == root ]] || as=(setpriv --reuid="$user" --regid="$user" --init-groups)
    status=0
    env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 HOME="$home" XDG_CONFIG_HOME="$home/config" \
        XDG_CACHE_HOME="$home/cache" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" \
        QT_QPA_PLATFORM=offscreen "${sanitizer_env[@]}" "${as[@]}" "$@" \
        >"$results/$name.out" 2>"$results/$name.err" </dev/null || status=$?
    [[ $status -ne 124 ]] || fail "$name: the program hung"
}
# The sanitizers' options of the host's run (a sanitizer build's program), one
# NAME=VALUE a line.
sanitizer_env=()
[[ -f $share/sanitizers ]] && mapfile -t sanitizer_env <"$share/sanitizers"
asan_options=$(printf '%s\n' "${sanitizer_env[@]}" | sed -n 's/^ASAN_OPTIONS=//p')

# cli NAME USER ARGS...: the program's command line as USER.
cli() {
    local name=$1 user=$2
    shift 2
    as_user "$name" "$user" timeout "$kProgramLimit" "$program" "$@"
}

# window NAME USER SCRIPT [COMMAND-PREFIX...]: the window, offscreen, running SCRIPT
# (PANELSMITH_SCRIPT); its output in NAME.out.
window() {
    local name=$1 user=$2 script=$3
    shift 3
    as_user "$name" "$user" env PANELSMITH_SCRIPT="$script" "$@" timeout "$kProgramLimit" "$program"
    grep -q '^script: ' "$results/$name.out" "$results/$name.err" || fail "$name: the window did not run its script"
    [[ $status -eq 0 ]] || fail "$name: the window failed (status $status)"
}

expect_status() {
    [[ $status -eq $2 ]] || fail "$1: status $status, not $2 (stderr: $(cat "$results/$1.err"))"
}
# expect_said NAME TEXT: NAME's output has TEXT.
expect_said() {
    grep -qF -- "$2" "$results/$1.out" "$results/$1.err" || fail "$1: it does not say \"$2\""
}

# card_heard NAME: the card's transcript of NAME shows the switch to 1200 baud, the
# program's line at 1200 baud with two stop bits as the driver set it, and no noise.
card_heard() {
    local transcript=$share/$1.transcript
    grep -q 'line now at 1200 baud' "$transcript" || fail "$1: the card did not change to 1200 baud"
    grep -q "the program's line: 1200 baud, 8 data bits, no parity, 2 stop bits" "$transcript" ||
        fail "$1: the card never saw the program's line at 1200 baud, 8N2"
    ! grep -q 'noise' "$transcript" || fail "$1: the card heard noise: $(grep -m1 noise "$transcript")"
}

# await_device PATH: udev has made PATH (a device or a link to one).
await_device() {
    local until=$((SECONDS + kDeviceLimit))
    udevadm settle --timeout="$kDeviceLimit"
    until [[ -c $1 ]]; do
        (( SECONDS < until )) || fail "$1 did not appear"
        sleep 0.1
    done
}

# traced NAME: sets `tracer`, the words that run a command under strace, its opens in
# NAME.strace. Only the opens stop the program (a filter in the kernel lets every other
# call through), so that the trace costs little time. LeakSanitizer cannot work under a
# tracer: it is off there.
traced() {
    tracer=(env "ASAN_OPTIONS=${asan_options:+$asan_options:}detect_leaks=0"
        strace -f -qq --seccomp-bpf -e trace=open,openat,openat2,creat -o "$results/$1.strace")
}

# ttys_opened NAME: the terminals the traced run NAME opened, or tried to, each once by
# the device it names.
ttys_opened() {
    grep -v O_DIRECTORY "$results/$1.strace" |
        sed -n 's/^[0-9]* *open[a-z0-9]*([A-Z_]*,* *"\(\/dev\/[^"]*\)".*/\1/p' |
        while read -r path; do
            case $path in
                /dev/tty* | /dev/console | /dev/serial/* | /dev/pts/* | /dev/ptmx | /dev/hvc* | /dev/vcs*)
                    readlink -f "$path" ;;
            esac
        done | sort -u
}

# ---- The cases ----

# transfers NAME LINE DEVICE: Get and then Send over DEVICE, the card on LINE.
transfers() {
    local name=$1 line=$2 device=$3
    await_device "$device"
    host card "$line" "$name-get" --card z410 --image "$share/served.image" --exit-after-closes 1
    cli "$name-get" root get --port "$device" "/tmp/$name.qcx"
    host card_done "$line"
    expect_status "$name-get" 0
    expect_said "$name-get" "QRL card configuration retrieved."
    cmp "/tmp/$name.qcx" "$share/reference.qcx" || fail "$name-get: the file differs from the one Get makes over a pty"
    card_heard "$name-get"

    host card "$line" "$name-send" --card z410 --save-image "$share/$name.sent" --exit-after-closes 1
    cli "$name-send" root send --port "$device" "/tmp/$name.qcx"
    host card_done "$line"
    expect_status "$name-send" 0
    expect_said "$name-send" "QRL card configuration sent."
    cmp "$share/$name.sent" "$share/served.image" || fail "$name-send: the card got another image than it served"
    card_heard "$name-send"
    echo "$name: get and send over $device, byte for byte"
}
case_uart() { transfers uart uart /dev/ttyS1; }
case_adapter() { transfers adapter adapter /dev/ttyUSB0; }
case_by_id() { transfers by_id adapter "$(by_id_link)"; }

case_automatic_choice() {
    local console
    console=$(cat /sys/class/tty/console/active)
    [[ $console == ttyS0 ]] || fail "the console is $console, not ttyS0"
    local console_settings
    console_settings=$(stty -g </dev/ttyS0)

    # The command line without --port: Com 1 as the settings leave it, chosen by the
    # program, and opened alone (the command line tests no port before it).
    host card uart automatic_choice-cli --card z410 --image "$share/served.image" --exit-after-closes 1
    traced automatic_choice-cli
    as_user automatic_choice-cli root "${tracer[@]}" timeout "$kProgramLimit" "$program" get /tmp/automatic_choice-cli.qcx
    host card_done uart
    expect_status automatic_choice-cli 0
    expect_said automatic_choice-cli "QRL card configuration retrieved."
    local cli_opened window_opened
    cli_opened=$(ttys_opened automatic_choice-cli | paste -sd' ')

    # The window: its start-up looks at Com 1 and Com 2 (the adapter) without opening
    # either, then gets over Com 1.
    host card uart automatic_choice-window --card z410 --image "$share/served.image" --exit-after-closes 1
    traced automatic_choice-window
    window automatic_choice-window root "get;exit" "${tracer[@]}"
    host card_done uart
    expect_said automatic_choice-window "box: QRL card configuration retrieved."
    window_opened=$(ttys_opened automatic_choice-window | paste -sd' ')
    # The Com ports as the window chooses them, listed without opening any.
    cli automatic_choice-ports root ports

    # The runs are judged together, so that one's fault does not hide another's.
    local faults=()
    [[ $cli_opened == /dev/ttyS1 ]] || faults+=("the command line opened $cli_opened, not /dev/ttyS1 alone")
    [[ $window_opened == /dev/ttyS1 ]] || faults+=("the window opened $window_opened, not its Com 1's /dev/ttyS1 alone")
    grep -q "^Com 1: /dev/ttyS1 (chosen by the program): free to use$" "$results/automatic_choice-ports.out" ||
        faults+=("ports did not show Com 1 as /dev/ttyS1: $(grep '^Com 1' "$results/automatic_choice-ports.out")")
    grep -q "^Com 2: $(by_id_link) (chosen by the program): free to use$" "$results/automatic_choice-ports.out" ||
        faults+=("ports did not show Com 2 as the adapter: $(grep '^Com 2' "$results/automatic_choice-ports.out")")
    [[ $(stty -g </dev/ttyS0) == "$console_settings" ]] || faults+=("the console's settings changed")
    (( ${#faults[@]} == 0 )) || fail "$(printf '%s; ' "${faults[@]}")"
    echo "automatic choice: Com 1 is /dev/ttyS1, Com 2 /dev/ttyUSB0; the window opened Com 1's alone, the console untouched"
}

case_group() {
    local reason='qrl-panelsmith: /dev/ttyS1: you may not open this device: it belongs to the group "dialout".  Add yourself to that group with "sudo usermod -aG dialout panel-out", then log out and log in again: a new group counts only from a new login.'
    cli group-outside panel-out get --port /dev/ttyS1 /tmp/runs/group-outside/setup.qcx
    expect_status group-outside 1
    expect_said group-outside "$reason"
    [[ ! -e /tmp/runs/group-outside/setup.qcx ]] || fail "group-outside: a file was written"

    host card uart group-inside --card z410 --image "$share/served.image" --exit-after-closes 1
    cli group-inside panel-in get --port /dev/ttyS1 /tmp/runs/group-inside/setup.qcx
    host card_done uart
    expect_status group-inside 0
    expect_said group-inside "QRL card configuration retrieved."
    cmp /tmp/runs/group-inside/setup.qcx "$share/reference.qcx" || fail "group-inside: the file differs"
    echo "group: outside dialout told the group and the command, inside it gets the setup"
}

case_unplugged() {
    local link
    link=$(by_id_link)
    await_device "$link"
    # The card cuts its image in half and waits: the program waits for the rest, and the
    # adapter goes in the middle of it.
    host card adapter unplugged-get --card z410 --image "$share/served.image" --fault cut:24
    (
        cli unplugged-get root get --port /dev/ttyUSB0 /tmp/unplugged.qcx
        exit "$status"
    ) &
    local get=$!
    host unplug_when unplugged-get falls silent in the middle of a frame
    wait "$get"
    status=$?
    host card_stop adapter
    expect_status unplugged-get 1
    expect_said unplugged-get "/dev/ttyUSB0: there is no such device; it may have been unplugged.  Com port unexpectedly closed.  Please try again."
    [[ ! -e /tmp/unplugged.qcx ]] || fail "unplugged-get: a file was written"

    host plug
    await_device "$link"
    host card adapter unplugged-replugged --card z410 --image "$share/served.image" --exit-after-closes 1
    cli unplugged-replugged root get --port "$link" /tmp/unplugged-replugged.qcx
    host card_done adapter
    expect_status unplugged-replugged 0
    cmp /tmp/unplugged-replugged.qcx "$share/reference.qcx" || fail "unplugged-replugged: the file differs"
    echo "unplugged: said so and left no file; plugged back, $link served the next Get"
}

case_foreign_lock() {
    local link
    link=$(by_id_link)
    await_device "$link"
    # A terminal program holding the adapter by its lock file alone (as minicom does
    # before it opens the device).
    perl -e '$0 = "minicom"; sleep' &
    local holder=$!
    case_pids+=("$holder")
    local lock=/run/lock/LCK..ttyUSB0
    case_files+=("$lock")
    printf '%10d\n' "$holder" >"$lock"
    host card adapter foreign_lock --card z410 --image "$share/served.image" --exit-after-closes 1
    local device name
    for device in /dev/ttyUSB0 "$link"; do
        name=foreign_lock-${device##*/}
        cli "$name" root get --port "$device" "/tmp/$name.qcx"
        expect_status "$name" 1
        expect_said "$name" "another program is using this device: minicom (process $holder)"
        [[ ! -e /tmp/$name.qcx ]] || fail "$name: a file was written"
        [[ $(cat "$lock" 2>/dev/null) == "$(printf '%10d' "$holder")" ]] || fail "$name: the lock was touched"
    done
    host card_stop adapter
    echo "foreign lock: refused under /dev/ttyUSB0 and $link, minicom named, its lock kept"
}

# A send over the UART stopped by Ctrl+C as soon as its image begins to reach the card (at
# 1200 baud it takes seconds), against a card that serves what it stores: a get before
# and one after show what the card kept. Where the program says the setup was cut short
# (status 130), the UART's queue showed bytes of it unsent, and the card must keep its
# setup; where it says the card may have taken it (status 3), either may be. The card
# hears the three closes whole.
case_send_stopped() {
    await_device /dev/ttyS1
    window send_stopped-edit root "slider VideoInvalidDuration 45;save /tmp/send_stopped-edited.qcx;exit"
    host card uart send_stopped --card z410 --image "$share/served.image" --keep-sent --exit-after-closes 3
    cli send_stopped-before root get --port /dev/ttyS1 /tmp/send_stopped-before.qcx
    expect_status send_stopped-before 0
    own_home send_stopped-send root
    env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/runtime" \
        QT_QPA_PLATFORM=offscreen "${sanitizer_env[@]}" timeout "$kProgramLimit" "$program" send --port /dev/ttyS1 \
        /tmp/send_stopped-edited.qcx >"$results/send_stopped-send.out" 2>"$results/send_stopped-send.err" </dev/null &
    local send=$!
    case_pids+=("$send")
    local until=$((SECONDS + kProgramLimit))
    until grep -q "the program's image begins to arrive" "$share/send_stopped.transcript" 2>/dev/null; do
        (( SECONDS < until )) || fail "send_stopped: no image came"
        sleep 0.05
    done
    kill -INT "$send"
    local stopped=0 said
    wait "$send" || stopped=$?
    said=$(cat "$results/send_stopped-send.err")
    cli send_stopped-after root get --port /dev/ttyS1 /tmp/send_stopped-after.qcx
    expect_status send_stopped-after 0
    host card_done uart
    local kept=0
    cmp -s /tmp/send_stopped-before.qcx /tmp/send_stopped-after.qcx && kept=1
    case $stopped in
    130)
        [[ $said == *": interrupted; the setup was cut short on the line, and the card keeps its own; the connection to the card was closed" ]] ||
            fail "send_stopped: stderr says \"$said\""
        ((kept)) || fail "send_stopped: said the setup was cut short, yet the card took it"
        echo "send_stopped: the UART's queue held part of the image: cut short, and the card kept its setup"
        ;;
    3)
        [[ $said == *": interrupted; the setup had left for the card whole, and the card may have taken it; the connection to the card was closed" ]] ||
            fail "send_stopped: stderr says \"$said\""
        echo "send_stopped: the UART's queue had emptied: the card may have taken it (it $( ((kept)) && echo kept its setup || echo took it))"
        ;;
    *) fail "send_stopped: status $stopped ($said)" ;;
    esac
    local heard
    heard=$(grep -c "SYN: the program closes the connection" "$share/send_stopped.transcript" || true)
    [[ $heard -eq 3 ]] || fail "send_stopped: the card heard $heard closes whole, not 3"
}

# Gets against one card on each of the UART and the adapter, one after another: every
# get succeeds, and the bytes the card heard outside the program's frames are counted
# (a line at its old, echoing settings when the card speaks sends its words back to it).
# The count is a measurement, printed in the case's log: the emulated UART hands the
# program, the moment it opens, what the card said while the port was closed.
case_clean_opens() {
    local gets line device n stray
    gets=$(cat "$share/gets" 2>/dev/null || echo 5)
    for line in uart adapter; do
        device=/dev/ttyS1
        [[ $line == adapter ]] && device=/dev/ttyUSB0
        await_device "$device"
        host card "$line" "clean_opens-$line" --card z410 --image "$share/served.image" --exit-after-closes "$gets"
        for ((n = 1; n <= gets; n++)); do
            cli "clean_opens-$line-$n" root get --port "$device" "/tmp/clean_opens-$line-$n.qcx"
            expect_status "clean_opens-$line-$n" 0
        done
        host card_done "$line"
        stray=$(grep -c 'outside a frame' "$share/clean_opens-$line.transcript" || true)
        echo "clean_opens: $gets gets over $device, $stray bytes outside the program's frames"
    done
}

# ---- The run ----
mapfile -t names < <(sed -n 's/^case_\([A-Za-z0-9_]*\)() *{.*/\1/p' "$0")
(( $# == 0 )) || names=("$@")
for case_name in "${names[@]}"; do
    started=$SECONDS
    host reset
    (
        # Whatever the case started in the guest ends with it.
        case_pids=() case_files=()
        trap 'kill "${case_pids[@]}" 2>/dev/null; rm -f "${case_files[@]}"' EXIT
        "case_$case_name"
    ) >"$results/$case_name.log" 2>&1 </dev/null
    outcome=$?
    echo "$outcome $((SECONDS - started))" >"$results/$case_name.status"
    echo "guest: $case_name: $([[ $outcome -eq 0 ]] && echo passed || echo FAILED) ($((SECONDS - started)) s)"
done
