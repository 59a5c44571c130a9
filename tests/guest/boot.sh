#!/usr/bin/env bash
# The installed program on the kernel's own serial drivers: boots a small QEMU guest
# (TCG, a Debian kernel) with a 16550 UART (ttyS1; ttyS0 is the console) and an FTDI USB
# serial adapter (QEMU's usb-serial, driven by ftdi_sio, with udev's by-id link), each
# wired to the simulated card on this machine over a pty pair made here. The guest runs
# the cases of cases.sh and asks this script over a control line to start and stop
# cards and to pull the adapter out and plug it back (QEMU's monitor). Each case's log
# and outcome land in RUN/share/cases/, where the CTest guest.CASE reads them.
#
# The guest's root is this machine's root, read-only over virtio-9p, so it runs the
# program installed here (cmake --install into RUN/install), with this machine's
# libraries, udev and strace. Only the initramfs is built, into RUN: busybox and the
# modules that reach that root.
#
# usage: boot.sh CMAKE BUILD-DIR CARDSIM RUN
set -euo pipefail
usage="usage: ${0##*/} CMAKE BUILD-DIR CARDSIM RUN"
cmake=${1:?$usage} build=${2:?$usage} cardsim_program=${3:?$usage} run=${4:?$usage}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The whole boot, cases included, ends within this. On a quiet machine the guest boots
# in about 20 s and runs its cases in about 150 s; it is emulated, and a host loaded past
# its cores slows it several times (a whole run once took more than 480 s there).
readonly kBootLimit=1200
# A card ends by itself this long after the program closed its connection, at most.
readonly kCardEndLimit=20
# The adapter is pulled out this long after the card's transcript shows the moment asked
# for, at most; the program waits far longer for the rest of a frame cut in half.
readonly kWatchLimit=60
# The adapter's serial number: the by-id link carries it.
readonly kAdapterSerial=PS41X0001

# ---- What the guest needs from this machine ----
missing() {
    echo "guest: $*" >&2
    exit 1
}
for tool in qemu-system-x86_64 socat cpio gzip strace setpriv; do
    command -v "$tool" >/dev/null || missing "$tool is not installed (scripts/install-deps installs it)"
done
[[ -x /bin/busybox ]] || missing "busybox is not installed (scripts/install-deps installs busybox-static)"
[[ -x /lib/systemd/systemd-udevd ]] || missing "udev is not installed (scripts/install-deps installs it)"
# The kernel the package linux-image-amd64 stands for, else the newest one with modules.
kernel_version=$(dpkg-query -W -f='${Depends}' linux-image-amd64 2>/dev/null |
    sed -n 's/^linux-image-\([^ ,]*\).*/\1/p')
if [[ -z $kernel_version ]]; then
    kernel_version=$(ls /lib/modules 2>/dev/null | sort -V | tail -n 1)
fi
kernel=/boot/vmlinuz-$kernel_version
modules=/lib/modules/$kernel_version
[[ -r $kernel && -r $modules/modules.dep ]] ||
    missing "no kernel to boot (scripts/install-deps installs linux-image-amd64)"
# The guest finds its folders by path on the kernel's command line.
[[ $run != *[[:space:]]* && $here != *[[:space:]]* ]] || missing "the run's or the sources' path has a space"

[[ $run == /* ]] || run=$PWD/$run
rm -rf "$run"
mkdir -p "$run/share/cases"
share=$run/share

# The cases to run: every case of cases.sh, or those PANELSMITH_GUEST_CASES names (for a
# look at a few without waiting for the others).
read -r -a cases <<<"${PANELSMITH_GUEST_CASES:-$(sed -n 's/^case_\([A-Za-z0-9_]*\)() *{.*/\1/p' "$here/cases.sh" | paste -sd' ')}"
printf '%s\n' "${cases[@]}" >"$share/cases.list"
# How many gets clean_opens makes on each line (PANELSMITH_GUEST_GETS; a few by default,
# as each takes seconds on TCG).
echo "${PANELSMITH_GUEST_GETS:-5}" >"$share/gets"

# The sanitizers' options of this run (a sanitizer build's program), for the program's
# runs in the guest, one NAME=VALUE a line.
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS ASAN_SYMBOLIZER_PATH; do
    if [[ -n ${!name:-} ]]; then echo "$name=${!name}"; fi
done >"$share/sanitizers"

# The run's own environment, pty pairs and processes, as every whole-program run has.
# shellcheck source=../e2e/lib/harness.sh
source "$here/../e2e/lib/harness.sh"
program=$run/install/bin/qrl-panelsmith
e2e_begin card "$program" "$cardsim_program"

qemu_pid=
# The card on each line (uart, adapter), while one plays.
declare -A card_pids=()
guest_cleanup() {
    local status=$? pid
    # (a machine that has ended by itself is no failure of the cleanup, which goes on)
    [[ -z $qemu_pid ]] || ! ours "$qemu_pid" || kill "$qemu_pid" 2>/dev/null || true
    for pid in "${card_pids[@]}"; do ours "$pid" && kill "$pid" 2>/dev/null || true; done
    e2e_cleanup
    # What the cases read stays; the large parts go.
    rm -rf "$run/install" "$run/initramfs" "$run/initrd.gz"
    exit "$status"
}
trap guest_cleanup EXIT

# fail MESSAGE: says what went wrong, with the guest's console, its cases' log and the
# logs of the runs made here, and ends the boot.
fail() {
    echo "guest: $*" >&2
    local f
    for f in "$run/console.log" "$run/qemu.log" "$share/cases.log" "$work"/*.log; do
        [[ -s $f ]] || continue
        echo "---- ${f##*/}" >&2
        tail -n 80 "$f" >&2
    done
    exit 1
}

# ---- The program, installed as a user installs it ----
"$cmake" --install "$build" --prefix "$run/install" >"$run/install.log" 2>&1 || {
    cat "$run/install.log" >&2
    fail "cmake --install failed"
}
[[ -x $program ]] || fail "the installed tree has no program"
# Every user of the guest runs it, whatever the umask of this run.
chmod -R a+rX "$run/install"

# ---- The initramfs: busybox, the 9p modules in load order, and /init ----
initramfs=$run/initramfs
mkdir -p "$initramfs/bin" "$initramfs/modules"
cp /bin/busybox "$initramfs/bin/"
install -m 0755 "$here/initramfs_init" "$initramfs/init"
# modules.dep lists each module's dependencies, the one to load last first.
for wanted in virtio_pci 9pnet_virtio 9p; do
    line=$(grep -E "(^|/)$wanted\.ko(\.[a-z]+)?:" "$modules/modules.dep") || fail "the kernel has no module $wanted"
    read -r -a dependencies <<<"${line#*:}"
    printf '%s\n' "${dependencies[@]}" | tac
    echo "${line%%:*}"
done | awk 'NF && !seen[$0]++' >"$run/modules.list"
while read -r module; do
    case $module in
        *.ko) cp "$modules/$module" "$initramfs/modules/" ;;
        *.ko.xz) xz -dc "$modules/$module" >"$initramfs/modules/$(basename "$module" .xz)" ;;
        *.ko.zst) zstd -qdc "$modules/$module" >"$initramfs/modules/$(basename "$module" .zst)" ;;
        *) fail "cannot unpack the module $module" ;;
    esac
    basename "${module%.ko*}.ko"
done <"$run/modules.list" >"$initramfs/modules/order"
(cd "$initramfs" && find . | cpio -o -H newc --quiet | gzip -1) >"$run/initrd.gz"

# ---- The lines ----
# Each line (uart, adapter) is a pty pair: the card's end LINE.card here, the guest's
# end LINE.line, which QEMU opens as a host serial device, so that the guest's line
# settings (tcsetattr through the driver and QEMU) land on its termios, where the card
# reads them (--program-line).
make_line() {
    local line=$1
    # No output processing on the guest's end: QEMU turns OPOST on, and a newline of
    # the card's must not gain a carriage return.
    setpriv --pdeathsig KILL socat pty,raw,echo=0,onlcr=0,link="$run/$line.card" \
        pty,raw,echo=0,onlcr=0,link="$run/$line.line" 2>"$run/$line.socat.log" &
    pids+=($!)
    for _ in $(seq 200); do
        [[ -e $run/$line.card && -e $run/$line.line ]] && return
        sleep 0.05
    done
    fail "socat made no pty pair for the $line"
}
make_line uart
make_line adapter

# ---- The machine ----
mkfifo "$run/control.in" "$run/control.out" "$run/monitor.in" "$run/monitor.out"
setpriv --pdeathsig KILL qemu-system-x86_64 -accel tcg -M pc -m 512 -smp 2 \
    -nodefaults -display none -no-reboot \
    -kernel "$kernel" -initrd "$run/initrd.gz" \
    -append "console=ttyS0 rdinit=/init panic=-1 quiet guest_init=$here/guest_init.sh guest_run=$run" \
    -fsdev local,id=root,path=/,security_model=none,readonly=on,multidevs=remap \
    -device virtio-9p-pci,fsdev=root,mount_tag=root \
    -fsdev local,id=share,path="$share",security_model=none \
    -device virtio-9p-pci,fsdev=share,mount_tag=share \
    -chardev file,id=console,path="$run/console.log" -serial chardev:console \
    -chardev serial,id=uartline,path="$run/uart.line" -serial chardev:uartline \
    -device qemu-xhci,id=usb \
    -chardev serial,id=adapterline,path="$run/adapter.line" \
    -device usb-serial,id=adapter,bus=usb.0,chardev=adapterline,serial="$kAdapterSerial",always-plugged=on \
    -device virtio-serial-pci \
    -chardev pipe,id=control,path="$run/control" -device virtserialport,chardev=control,name=control \
    -chardev pipe,id=monitor,path="$run/monitor" -mon chardev=monitor,mode=control \
    >"$run/qemu.log" 2>&1 &
qemu_pid=$!
pids+=("$qemu_pid")
started=$SECONDS
exec {to_guest}<>"$run/control.in" {from_guest}<>"$run/control.out"
exec {to_monitor}<>"$run/monitor.in" {from_monitor}<>"$run/monitor.out"

# monitor COMMAND-JSON: one QMP command; its answer must be a success. Events read on
# the way are kept in monitor_events.
monitor_events=
monitor() {
    printf '%s\n' "$1" >&"$to_monitor"
    local answer
    while read -r -t 10 -u "$from_monitor" answer; do
        case $answer in
            *'"return"'*) return 0 ;;
            *'"error"'*) echo "monitor: $1: $answer" >&2; return 1 ;;
            *'"event"'*) monitor_events+=$answer$'\n' ;;
        esac
    done
    echo "monitor: no answer to $1" >&2
    return 1
}
# await_event TEXT: waits until an event with TEXT has come (10 s at most).
await_event() {
    local answer
    while [[ $monitor_events != *"$1"* ]]; do
        read -r -t 10 -u "$from_monitor" answer || return 1
        monitor_events+=$answer$'\n'
    done
    monitor_events=
}
read -r -t 60 -u "$from_monitor" _ || fail "QEMU did not start: $(cat "$run/qemu.log")"
monitor '{"execute": "qmp_capabilities"}' || fail "QEMU's monitor refused us"

# ---- Meanwhile, on a pty pair here: the image the card serves and the file Get makes ----
# The image is what the program sends from a setup of its own (several settings moved
# off their defaults); the file is what Get saves of it over a pty, the reference for
# every Get in the guest.
run_files rich "slider Headroom12 7;slider AudioSilenceLevel 13;slider PictureNoiseLevel 10;slider VitcLine525 17;save $work/rich.qcx;exit"
open_pty_pair reference-send
start_card reference-send --card z410 --program-line "$work/com1" --save-image "$share/served.image" --exit-after-closes 1
"${own_env[@]}" timeout 120 "$program" send --port "$work/com1" "$work/rich.qcx" >"$work/reference-send.log" 2>&1 ||
    fail "the reference send failed"
wait_card reference-send
close_pty_pair
open_pty_pair reference-get
start_card reference-get --card z410 --program-line "$work/com1" --image "$share/served.image" --exit-after-closes 1
"${own_env[@]}" timeout 120 "$program" get --port "$work/com1" "$share/reference.qcx" >"$work/reference-get.log" 2>&1 ||
    fail "the reference get failed"
wait_card reference-get
close_pty_pair
echo "guest: the reference image and file made after $((SECONDS - started)) s"

# ---- The control line: the guest asks, this script does it and answers ----
# card LINE NAME CARDSIM-OPTIONS...: a fresh card on LINE (any card there is ended first),
# its transcript in the share as NAME.transcript, its messages as NAME.card.log.
start_line_card() {
    local line=$1 name=$2
    shift 2
    stop_line_card "$line"
    "${own_env[@]}" setpriv --pdeathsig KILL "$cardsim" "$run/$line.card" --program-line "$run/$line.line" \
        --transcript "$share/$name.transcript" "$@" 2>"$share/$name.card.log" &
    card_pids[$line]=$!
    for _ in $(seq 200); do
        grep -q '^cardsim: playing the card' "$share/$name.card.log" && return 0
        kill -0 "${card_pids[$line]}" 2>/dev/null || break
        sleep 0.05
    done
    answer_text="the card did not start: $(cat "$share/$name.card.log")"
    return 1
}
# card_done LINE: the card on LINE must end by itself; its status is the answer.
await_line_card() {
    local pid=${card_pids[$1]:-}
    [[ -n $pid ]] || { answer_text="no card on the $1"; return 1; }
    unset "card_pids[$1]"
    local status=0
    timeout "$kCardEndLimit" tail --pid="$pid" -f /dev/null || {
        kill "$pid" 2>/dev/null
        answer_text="the card is still waiting"
    }
    wait "$pid" || status=$?
    [[ $status -eq 0 ]] || answer_text+="${answer_text:+; }the card ended with status $status"
    return "$status"
}
stop_line_card() {
    local pid=${card_pids[$1]:-}
    [[ -n $pid ]] || return 0
    unset "card_pids[$1]"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
adapter_plugged=1
unplug() {
    if ! monitor '{"execute": "device_del", "arguments": {"id": "adapter"}}' ||
        ! await_event '"device": "adapter"'; then
        answer_text="the adapter was not pulled out"
        return 1
    fi
    adapter_plugged=0
}
plug() {
    local json
    json=$(printf '{"execute": "device_add", "arguments": {"driver": "usb-serial", "id": "adapter", "bus": "usb.0", "chardev": "adapterline", "serial": "%s", "always-plugged": true}}' "$kAdapterSerial")
    monitor "$json" || { answer_text="the adapter was not plugged in"; return 1; }
    adapter_plugged=1
}
# unplug_when NAME TEXT: pulls the adapter out once NAME.transcript shows TEXT.
unplug_when() {
    local name=$1 text=$2 until=$((SECONDS + kWatchLimit))
    until grep -qF -- "$text" "$share/$name.transcript" 2>/dev/null; do
        (( SECONDS < until )) || { answer_text="the card's transcript never showed \"$text\""; return 1; }
        sleep 0.05
    done
    unplug
}

# serve REQUEST: does what the guest asked; answers "ID STATUS TEXT".
serve() {
    local id verb rest words=()
    read -r id verb rest <<<"$1"
    read -r -a words <<<"$rest"
    answer_text=
    local status=0
    case $verb in
        card) start_line_card "${words[@]}" || status=$? ;;
        card_done) await_line_card "${words[@]}" || status=$? ;;
        card_stop) stop_line_card "${words[@]}" ;;
        unplug_when) unplug_when "${words[0]}" "${rest#* }" || status=$? ;;
        unplug) unplug || status=$? ;;
        plug) plug || status=$? ;;
        reset)
            for line in "${!card_pids[@]}"; do stop_line_card "$line"; done
            [[ $adapter_plugged -eq 1 ]] || plug || status=$?
            ;;
        *) answer_text="no such request: $verb"; status=2 ;;
    esac
    printf '%s %s %s\n' "$id" "$status" "$answer_text" >&"$to_guest"
}

pending=
while kill -0 "$qemu_pid" 2>/dev/null; do
    (( SECONDS - started < kBootLimit )) || {
        echo "guest: the guest ran out of time after $kBootLimit s" >&2
        # Ended here, so that the wait below returns and the logs are shown.
        kill "$qemu_pid" 2>/dev/null || true
        break
    }
    request=
    if read -r -t 1 -u "$from_guest" request; then
        serve "$pending$request"
        pending=
    else
        pending+=$request
    fi
done
status=0
wait "$qemu_pid" || status=$?
qemu_pid=
echo "guest: the machine ran $((SECONDS - started)) s (QEMU's status $status)"

# ---- What the cases said ----
[[ -s $share/cases.log ]] || fail "the guest ran no case"
cat "$share/cases.log"
for name in "${cases[@]}"; do
    [[ -f $share/cases/$name.status ]] || fail "the guest did not run the case $name"
done
