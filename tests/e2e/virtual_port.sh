#!/usr/bin/env bash
# A virtual serial port: a pty a bridge offers, as `socat pty,link=/dev/ttyV0 tcp:HOST:PORT`
# makes a networked line a local device. socat holds the pty's master and keeps its slave
# open as well; here it bridges the program's virtual port to the simulated card's line.
#   bridged:     get and send through the bridge, byte for byte what they are over the
#                card's own line; the bridge is the line's other end, not a program
#                using the device.
#   killed_run:  a send killed (SIGKILL) while its image crosses leaves the port usable:
#                the next get, at once, retrieves the setup; as root and as another
#                user (nobody).
#   left_mark:   a pty left exclusive (TIOCEXCL) by a program killed before it let go:
#                another user is refused, told that an ended program left the mark and
#                how to free it; root's get clears it, and the other user's then works.
#
# usage: virtual_port.sh PATH-OF-qrl-panelsmith PATH-OF-cardsim [CASE]
set -euo pipefail

# shellcheck source=lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/harness.sh"
e2e_begin card "$@"

command -v socat >/dev/null || { echo "e2e: ${0##*/}: socat is not installed; skipped"; exit 77; }

# bridge: socat's pty pair, the program's virtual port at $work/virt and the card's line
# at $work/card, kept up across the programs and cards that come and go on them (socat
# holds both ends of each); sets `bridge_pid`.
bridge() {
    rm -f "$work/virt" "$work/card"
    "${own_env[@]}" socat pty,link="$work/card",raw,echo=0 pty,link="$work/virt",raw,echo=0 \
        2>"$work/socat.log" &
    bridge_pid=$!
    pids+=("$bridge_pid")
    for _ in $(seq 600); do
        [[ -e $work/virt && -e $work/card ]] && return
        sleep 0.05
    done
    fail "socat made no pty pair ($(cat "$work/socat.log"))"
}

# card_on_bridge NAME CARDSIM-OPTIONS...: the simulated card on the bridge's card end,
# its transcript in NAME.transcript; sets `card_pid`. Behind a bridge the card cannot see
# the program's line settings: it takes the program to talk at its own speed.
card_on_bridge() {
    local name=$1
    shift
    "${own_env[@]}" "$cardsim" "$work/card" --transcript "$work/$name.transcript" "$@" 2>"$work/$name.card.log" &
    card_pid=$!
    pids+=("$card_pid")
    await_line "$work/$name.card.log" "^cardsim: playing the card" "$name: the card did not start"
}

# reset_card: the card is reset (its power cut), the bridge stays: it says nothing more.
reset_card() {
    kill -KILL "$card_pid" 2>/dev/null || true
    wait "$card_pid" 2>/dev/null || true
}

# served_image: a setup image the window sends to a card of its own (its defaults for a
# Z410 with one byte moved), which the cards below serve ($work/served), and the file a
# get of it makes over the card's own line, with nothing between ($work/direct.qcx): the
# reference for every get through the bridge.
served_image() {
    [[ -e $work/direct.qcx ]] && return
    configure 1 "$work/com1" "$work/no-such-port" 1
    run_files edited "slider VideoInvalidDuration 45;save $work/edited.qcx;exit"
    start_card served --card z410 --save-image "$work/served" --exit-after-closes 1
    cli served-send send --port "$work/com1" "$work/edited.qcx"
    expect_status served-send 0
    wait_card served
    [[ -s $work/served ]] || fail "served: the card kept no image"
    start_card direct --card z410 --image "$work/served" --exit-after-closes 1
    cli direct get --port "$work/com1" "$work/direct.qcx"
    expect_status direct 0
    wait_card direct
}

# user_program: the program as a path the user nobody may run: the built one where it
# can reach it, else a copy in the work folder (a clone in root's home, 0700, keeps it
# from others).
user_program() {
    if setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups test -x "$program" 2>/dev/null; then
        echo "$program"
        return
    fi
    mkdir -p "$work/bin"
    cp "$program" "$work/bin/"
    chmod 0755 "$work/bin" "$work/bin/${program##*/}"
    echo "$work/bin/${program##*/}"
}

# nobody_runs: `as_nobody`, the command that runs what follows as the user nobody with a
# home, settings and state of its own, and `nobody_program`, the program it may run.
nobody_runs() {
    local own=$work/nobody
    mkdir -p "$own/config/Ombrix" "$own/home" "$own/runtime" "$own/state" "$work/out-nobody"
    chmod 700 "$own/runtime"
    chown -R nobody "$own" "$work/out-nobody"
    chmod 711 "$work"
    nobody_program=$(user_program)
    as_nobody=("${own_env[@]}" HOME="$own/home" XDG_CONFIG_HOME="$own/config" XDG_CACHE_HOME="$own/home/.cache"
        XDG_DATA_HOME="$own/home/.local/share" XDG_RUNTIME_DIR="$own/runtime" XDG_STATE_HOME="$own/state"
        setpriv --reuid=nobody --regid="$(id -gn nobody)" --clear-groups)
}

# nobody_cli NAME ARGS...: as cli, as the user nobody (nobody_runs first).
nobody_cli() {
    local name=$1
    shift
    status=0
    "${as_nobody[@]}" "$nobody_program" "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null &
    bounded "$name" 120 $! || status=$?
    [[ $status -ne 124 ]] || fail "$name: the command hung"
}

case_bridged() {
    served_image
    bridge
    card_on_bridge bridged-get --card z410 --image "$work/served" --exit-after-closes 1
    cli bridged-get get --port "$work/virt" "$work/bridged.qcx"
    expect_status bridged-get 0
    expect_said bridged-get "QRL card configuration retrieved."
    wait "$card_pid" || fail "bridged-get: the card ended with status $?"
    cmp "$work/direct.qcx" "$work/bridged.qcx" || fail "bridged-get: the file differs from the one over the card's own line"

    card_on_bridge bridged-send --card z410 --save-image "$work/sent" --exit-after-closes 1
    cli bridged-send send --port "$work/virt" "$work/bridged.qcx"
    expect_status bridged-send 0
    wait "$card_pid" || fail "bridged-send: the card ended with status $?"
    cmp "$work/served" "$work/sent" || fail "bridged-send: the card received another image than the one it served"
    if grep -q "noise" "$work/bridged-get.transcript" "$work/bridged-send.transcript"; then
        fail "the card heard noise through the bridge"
    fi
    kill -0 "$bridge_pid" 2>/dev/null || fail "the bridge ended"
    echo "e2e: bridged: get and send through socat's pty, byte for byte"
}

# killed_send NAME [nobody]: through the bridge, a send that SIGKILL ends while its image
# crosses to the card, then a get at once, which must retrieve the setup; as root, or as
# the user nobody (nobody_runs first). The card is reset between the two: it was taking
# the image in, silent since the program had read its last words, so nothing of the
# killed run's is left on the line.
killed_send() {
    local name=$1 who=${2:-} pid file
    card_on_bridge "$name" --card z410 --image "$work/served"
    if [[ $who == nobody ]]; then
        cp "$work/edited.qcx" "$work/out-nobody/edited.qcx"
        "${as_nobody[@]}" "$nobody_program" send --port "$work/virt" "$work/out-nobody/edited.qcx" \
            >"$work/$name-killed.out" 2>"$work/$name-killed.err" </dev/null &
    else
        "${own_env[@]}" "$program" send --port "$work/virt" "$work/edited.qcx" \
            >"$work/$name-killed.out" 2>"$work/$name-killed.err" </dev/null &
    fi
    pid=$!
    pids+=("$pid")
    await_program_image "$name"
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    reset_card

    card_on_bridge "$name-next" --card z410 --image "$work/served" --exit-after-closes 1
    if [[ $who == nobody ]]; then
        file=$work/out-nobody/next.qcx
        nobody_cli "$name-next" get --port "$work/virt" "$file"
    else
        file=$work/$name-next.qcx
        cli "$name-next" get --port "$work/virt" "$file"
    fi
    expect_status "$name-next" 0
    wait "$card_pid" || fail "$name-next: the card ended with status $?"
    cmp "$work/direct.qcx" "$file" || fail "$name-next: the file differs"
    echo "e2e: $name: the get after the killed send retrieved the setup${who:+ (as $who)}"
}

case_killed_run() {
    served_image
    bridge
    killed_send killed
    if [[ $(id -u) -ne 0 ]]; then
        echo "e2e: killed_run: another user's run needs root; only this user's ran"
        return
    fi
    getent passwd nobody >/dev/null || fail "killed_run: no user nobody"
    nobody_runs
    chmod 0666 "$(readlink -f "$work/virt")"
    killed_send killed_nobody nobody
}

# mark_and_die DEVICE: a process marks DEVICE exclusive and is killed before it lets go.
mark_and_die() {
    "${own_env[@]}" perl -e '
        open(my $port, "+<", $ARGV[0]) or die "marker: $ARGV[0]: $!\n";
        ioctl($port, 0x540C, 0) or die "marker: TIOCEXCL: $!\n";   # TIOCEXCL
        open(my $flag, ">", $ARGV[1]) or die; close($flag);
        sleep 1 while 1;' "$1" "$work/marked" 2>"$work/marker.log" &
    local marker=$!
    pids+=("$marker")
    for _ in $(seq 600); do
        [[ -e $work/marked ]] && break
        sleep 0.05
    done
    [[ -e $work/marked ]] || fail "the marker did not mark the port ($(cat "$work/marker.log"))"
    kill -KILL "$marker"
    wait "$marker" 2>/dev/null || true
}

case_left_mark() {
    served_image
    bridge
    local device
    device=$(readlink -f "$work/virt")
    chmod 0666 "$device"
    mark_and_die "$device"
    local words="the device is still marked for one program's use (exclusive) by a program that has ended: a pseudo-terminal keeps that mark while its other end stays open, and no program you can see has the device open.  Restart"
    local how="or open the device once as root with this program, which clears the mark."
    if [[ $(id -u) -ne 0 ]]; then
        # This user's own bridge: its other end is named.
        cli refused get --port "$work/virt" "$work/refused.qcx"
        expect_status refused 1
        expect_said refused "$work/virt: $words socat (process $bridge_pid), which holds its other end, $how"
        echo "e2e: left_mark: the mark is root's to clear; only the refusal ran"
        return
    fi
    getent passwd nobody >/dev/null || fail "left_mark: no user nobody"
    nobody_runs
    # Another user's: root's bridge is not theirs to see.
    nobody_cli refused get --port "$work/virt" "$work/out-nobody/refused.qcx"
    expect_status refused 1
    expect_said refused "$work/virt: $words the program that offers the line, $how"
    [[ ! -e $work/out-nobody/refused.qcx ]] || fail "refused: a file was written"

    card_on_bridge cleared --card z410 --image "$work/served" --exit-after-closes 2
    cli cleared get --port "$work/virt" "$work/cleared.qcx"
    expect_status cleared 0
    nobody_cli freed get --port "$work/virt" "$work/out-nobody/freed.qcx"
    expect_status freed 0
    wait "$card_pid" || fail "cleared: the card ended with status $?"
    cmp "$work/cleared.qcx" "$work/out-nobody/freed.qcx" || fail "freed: the file differs"
    echo "e2e: left_mark: refused and told to another user; root's get cleared the mark, and the other user's then retrieved"
}

e2e_cases "$@"
echo "e2e: a virtual port behind a bridge serves as a line"
