# The pieces every whole-program run shares; sourced by the scripts in tests/e2e (it
# lives in a folder of its own so that it is not taken for a test itself).
#
# A script starts with `e2e_begin files "$@"` (the program alone) or `e2e_begin card "$@"`
# (the program and the simulated card over a pty pair). That sets `program` (and
# `cardsim`), a work folder `work` removed on exit, the program's settings folder
# `config`, and `own_env`, the command that starts anything of the run in the run's own
# environment: "${own_env[@]}" NAME=VALUE... COMMAND.

# Processes to end on exit.
pids=()

# e2e_begin files|card ARGS...: the script's arguments, the work folder, the settings.
e2e_begin() {
    local kind=$1
    shift
    local usage="usage: ${0##*/} PROGRAM"
    [[ $kind == card ]] && usage+=" CARDSIM"
    program=${1:?$usage}
    if [[ $kind == card ]]; then
        cardsim=${2:?$usage}
    fi

    work=$(mktemp -d)
    trap e2e_cleanup EXIT

    # Every process of the run starts from this environment alone, never the caller's:
    # the program's settings, home, caches and runtime folder are the run's own, so no
    # run reads or writes the caller's settings or opens a port it did not make, and an
    # inherited PANELSMITH_SCRIPT, QT_QPA_PLATFORM or display changes nothing. Only the
    # search path and the sanitizers' options are taken over.
    config=$work/config
    mkdir -p "$config/Ombrix" "$work/home" "$work/runtime" "$work/lock"
    chmod 700 "$work/runtime"
    # The lock folder is the run's own (never the machine's /run/lock), open to every user
    # of the run as /run/lock is.
    chmod 1777 "$work/lock"
    own_env=(env -i PATH="$PATH" LC_ALL=C.UTF-8 HOME="$work/home" XDG_CONFIG_HOME="$config"
        XDG_CACHE_HOME="$work/home/.cache" XDG_DATA_HOME="$work/home/.local/share" XDG_RUNTIME_DIR="$work/runtime"
        XDG_STATE_HOME="$work/state"
        QT_QPA_PLATFORM=offscreen PANELSMITH_LOCK_DIRS="$work/lock"
        # The program prints how late its event loop came round at worst (a measurement,
        # shown by report_latency; a bound on it allows for what the run measured).
        PANELSMITH_PROBE_LATENCY=1)
    local name
    for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS ASAN_SYMBOLIZER_PATH; do
        if [[ -n ${!name:-} ]]; then own_env+=("$name=${!name}"); fi
    done
    # What a program started on a real X display adds to own_env: under the sanitizer pass,
    # libxkbcommon-x11 copies the server's atom names with strndup from replies that hold
    # no terminating NUL, which is sound C but what the strict string check reports; the
    # program's own code keeps the strict check everywhere else.
    x11_env=()
    if [[ -n ${ASAN_OPTIONS:-} ]]; then x11_env=(ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"); fi
    # The script's own environment alike, so that a line that starts something without
    # own_env still reaches nothing of the caller's.
    unset PANELSMITH_SCRIPT PANELSMITH_EXIT_AFTER_START PANELSMITH_LOCK_DIRS DISPLAY WAYLAND_DISPLAY
    export HOME=$work/home XDG_CONFIG_HOME=$config XDG_CACHE_HOME=$work/home/.cache \
        XDG_DATA_HOME=$work/home/.local/share XDG_RUNTIME_DIR=$work/runtime XDG_STATE_HOME=$work/state \
        QT_QPA_PLATFORM=offscreen PANELSMITH_LOCK_DIRS=$work/lock
}

# e2e_cases ARGS...: a script made of cases (functions case_NAME, each one CTest of its
# own) runs the one its third argument names, or all of them in order without one.
e2e_cases() {
    local names=() name
    mapfile -t names < <(sed -n 's/^case_\([A-Za-z0-9_]*\)() *{.*/\1/p' "$0")
    if [[ -n ${3:-} ]]; then
        [[ " ${names[*]} " == *" $3 "* ]] || { echo "e2e: ${0##*/} has no case $3 (it has: ${names[*]})" >&2; exit 2; }
        names=("$3")
    fi
    for name in "${names[@]}"; do "case_$name"; done
}

e2e_cleanup() {
    local pid
    # (a negative pid is a process group, ended whole)
    for pid in "${pids[@]}"; do
        ours "${pid#-}" || continue
        kill -- "$pid" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}

# ours PID: PID is still a process this script started (its parent is the script's
# shell). A process of the run that ended long ago leaves its number free, and on a busy
# machine the system soon gives it to another program's process: that one must not be
# signalled (a window that gets SIGTERM ends as File > Exit does, mid-transfer).
ours() {
    local stat ppid
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    # The fields after the program's name (which may hold spaces) in parentheses.
    read -r _ ppid _ <<<"${stat##*) }"
    [[ $ppid == "$$" ]]
}

# What the operator's settings file is now: its bytes and its time.
settings_state() {
    { sha256sum "$config/Ombrix/Panelsmith.conf"; stat -c '%y' "$config/Ombrix/Panelsmith.conf"; } 2>/dev/null ||
        echo none
}

# cli NAME ARGS...: the program's command line (stdout in NAME.out, stderr in NAME.err);
# sets `status` and `elapsed` (seconds, with milliseconds). No command changes the
# operator's settings, and none may hang.
cli() {
    local name=$1
    shift
    local before start
    before=$(settings_state)
    start=$(date +%s%N)
    status=0
    "${own_env[@]}" "$program" "$@" >"$work/$name.out" 2>"$work/$name.err" </dev/null &
    bounded "$name" 120 $! || status=$?
    elapsed=$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.2f", ns / 1e9 }')
    [[ $status -ne 124 ]] || fail "$name: the command hung"
    [[ $(settings_state) == "$before" ]] || fail "$name: the command changed the operator's settings"
}

# bounded NAME SECONDS PID: waits for the program started in the background as PID, and
# returns its status. One that has not ended within SECONDS has hung: its threads' stacks
# go to NAME.stacks.log (shown by fail), it is killed, and the status is 124.
bounded() {
    local name=$1 limit=$2 pid=$3 status=0 watch=124
    local deadline=$((SECONDS + limit))
    while ((SECONDS < deadline)); do
        watch=0
        timeout "$((deadline - SECONDS))" tail -s 0.05 --pid="$pid" -f /dev/null || watch=$?
        # Only timeout's own status says the time ran out: a watch ended by anything else
        # (a signal meant for another process, on a busy machine) watches again for the
        # time left, or a run still under way would be taken for a hang.
        ((watch == 0 || watch == 124)) && break
        sleep 0.05
    done
    if ((watch != 0)); then
        if command -v gdb >/dev/null; then
            gdb -p "$pid" -batch -ex 'thread apply all bt' >"$work/$name.stacks.log" 2>&1 || true
        fi
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        return 124
    fi
    wait "$pid" || status=$?
    return "$status"
}

# expect_status NAME STATUS: the command NAME ended with STATUS.
expect_status() {
    [[ $status -eq $2 ]] || fail "$1: status $status, not $2 (stderr: $(cat "$work/$1.err"))"
}

# expect_said NAME TEXT: the command's stderr has a line "qrl-panelsmith: TEXT...".
expect_said() {
    grep -qF "qrl-panelsmith: $2" "$work/$1.err" || fail "$1: stderr does not say \"$2\" ($(cat "$work/$1.err"))"
}

# await_line FILE PATTERN WHAT: waits (60 s at most) until FILE has a line PATTERN
# (grep's); fails saying WHAT did not happen otherwise.
await_line() {
    local _
    for _ in $(seq 1200); do
        grep -q "$2" "$1" 2>/dev/null && return
        sleep 0.05
    done
    fail "$3"
}

# await_transcript NAME PATTERN WHAT: the transcript of the card of NAME has a line
# PATTERN (await_line).
await_transcript() { await_line "$work/$1.transcript" "$2" "$1: $3"; }

# await_card_image NAME: the card of NAME has begun to send its image (a type-24 frame).
await_card_image() { await_transcript "$1" 'card>program .*; data .* \[24 ' "the card sent no image"; }

# await_program_image NAME: the program's image has begun to reach the card of NAME.
await_program_image() { await_transcript "$1" "the program's image begins to arrive" "no image came"; }

# stop_send NAME PORT [window]: through PORT, with the card of NAME serving what it stores
# (--keep-sent, ending by itself after its third close): a get (before.qcx), a send of
# $work/edited.qcx that a signal stops as soon as its image begins to reach the card (it
# takes 3.2 s at 1200 baud), and a get again (after.qcx). The send is the command line's,
# stopped by Ctrl+C (`stopped` is its status), or with `window` the window's (Com 1 the
# card's line), ended by SIGTERM as a logout ends it (it must end at once, with status 0).
stop_send() {
    local name=$1 port=$2 how=${3:-} pid _
    cli "$name-before" get --port "$port" "$work/before.qcx"
    expect_status "$name-before" 0
    ! cmp -s "$work/before.qcx" "$work/edited.qcx" || fail "$name: the edited file is the card's own"
    if [[ $how == window ]]; then
        "${own_env[@]}" PANELSMITH_SCRIPT="open $work/edited.qcx;send" "$program" >"$work/$name.log" 2>&1 </dev/null &
    else
        "${own_env[@]}" "$program" send --port "$port" "$work/edited.qcx" >"$work/$name.out" 2>"$work/$name.err" </dev/null &
    fi
    pid=$!
    pids+=("$pid")
    await_program_image "$name"
    stopped=0
    if [[ $how == window ]]; then
        kill -TERM "$pid"
        bounded "$name" 10 "$pid" || stopped=$?
        [[ $stopped -eq 0 ]] || fail "$name: the window ended with $stopped"
    else
        kill -INT "$pid"
        bounded "$name" 60 "$pid" || stopped=$?
    fi
    cli "$name-after" get --port "$port" "$work/after.qcx"
    expect_status "$name-after" 0
}

# expect_stopped_send NAME [window] [pty|server]: after stop_send, once the card has
# ended: the program threw away what it had not sent, and the card heard its three closes
# whole. The program says the setup was cut short (status 130, the journal's stopped)
# only where it proves that bytes of the image never left: its own buffer, or what its
# device's queue showed before the flush. A pty shows no queue and takes the frame whole
# at once, so over a pty (the default) the card may have taken the setup (status 3, the
# journal's unconfirmed), whatever the card then did with it (the card keeps its setup
# where it heard the flush before the image had crossed, as behind a UART). Over a
# device server the port may still have held the image's last bytes back: a cut said
# must then be true, the card keeping its setup.
expect_stopped_send() {
    local name=$1 how=${2:-} road=${3:-pty} said outcome took=0 heard
    grep -q "the program flushed its output" "$work/$name.transcript" ||
        fail "$name: the program did not throw away what it had not sent"
    [[ $how == window ]] || said=$(cat "$work/$name.err")
    outcome=$(grep -P '\tsend\t' "$work/state/qrl-panelsmith/journal.log" | tail -1 | cut -f 9)
    if grep -q 'program>card .*; data .* \[24 ' "$work/$name.transcript"; then took=1; fi
    if ((took)); then
        ! cmp -s "$work/before.qcx" "$work/after.qcx" || fail "$name: the card took the image, yet serves its old setup"
    else
        cmp -s "$work/before.qcx" "$work/after.qcx" || fail "$name: the card does not serve the setup it had"
    fi
    case $outcome in
    stopped)
        [[ $road == server ]] || fail "$name: the journal says the setup was cut short, which a pty cannot show"
        ((took == 0)) || fail "$name: the journal says the setup was cut short, yet the card took it"
        if [[ $how != window ]]; then
            [[ $stopped -eq 130 ]] || fail "$name: status $stopped, not 130 ($said)"
            [[ $said == "qrl-panelsmith: "*": interrupted; the setup was cut short on the line, and the card keeps its own; the connection to the card was closed" ]] ||
                fail "$name: stderr says \"$said\""
        fi
        echo "e2e: $name: the port still held the image's last bytes, and the card kept its setup"
        ;;
    unconfirmed)
        if [[ $how != window ]]; then
            [[ $stopped -eq 3 ]] || fail "$name: status $stopped, not 3 ($said)"
            [[ $said == "qrl-panelsmith: "*": interrupted; the setup had left for the card whole, and the card may have taken it; the connection to the card was closed" ]] ||
                fail "$name: stderr says \"$said\""
        fi
        if ((took)); then
            echo "e2e: $name: the card took the image, and the program said it may have"
        else
            echo "e2e: $name: the card heard the flush and kept its setup; the program could not tell, and said it may have taken it"
        fi
        ;;
    *) fail "$name: the journal says $outcome, not stopped or unconfirmed" ;;
    esac
    heard=$(grep -c "SYN: the program closes the connection" "$work/$name.transcript" || true)
    [[ $heard -eq 3 ]] || fail "$name: the card heard $heard closes whole, not 3"
}

# fail MESSAGE: says what went wrong, shows every log and transcript, and ends the test.
fail() {
    echo "e2e: $*" >&2
    local f
    for f in "$work"/*.log "$work"/*.transcript; do
        [[ -e $f ]] || continue
        echo "---- ${f##*/}" >&2
        cat "$f" >&2
    done
    exit 1
}

# configure CARDTYPE COM1 COM2 [COMM]: the program's settings for its next start.
configure() {
    {
        printf '[Ports]\nCOM1=%s\nCOM2=%s\n[File]\n' "$2" "$3"
        [[ -n ${4:-} ]] && printf 'Comm=%s\n' "$4"
        printf 'CardType=%s\n' "$1"
    } >"$config/Ombrix/Panelsmith.conf"
}

# run_program NAME SCRIPT: the program on PANELSMITH_SCRIPT SCRIPT, its output in
# NAME.log. It must start its script and end well within two minutes.
run_program() {
    local name=$1 script=$2 status=0
    "${own_env[@]}" PANELSMITH_SCRIPT="$script" "$program" >"$work/$name.log" 2>&1 &
    bounded "$name" 120 $! || status=$?
    [[ $status -ne 124 ]] || fail "$name: the program hung"
    grep -q '^script: ' "$work/$name.log" || fail "$name: the program did not run its script"
    [[ $status -eq 0 ]] || fail "$name: the program failed (status $status)"
}

# run_files NAME SCRIPT: a run without a card, its output in NAME.log; only Open's
# question may be asked.
run_files() {
    local name=$1 script=$2
    "${own_env[@]}" PANELSMITH_SCRIPT="$script" timeout -k 10 60 "$program" >"$work/$name.log" 2>&1 || fail "$name: the program failed or hung"
    if grep '^box: ' "$work/$name.log" | grep -qv 'Any unsaved changes will be lost.  Proceed?'; then
        fail "$name: unexpected message box"
    fi
}

# The start of a perl program that makes a serial line: a pty, its far end linked at
# $ARGV[0], the end it keeps in $end. Nothing has the far end open.
pty_line_perl='
        use POSIX ();
        open(my $end, "+<", "/dev/ptmx") or die "line: /dev/ptmx: $!\n";
        my $number = pack("i", 0);
        ioctl($end, 0x80045430, $number) or die "line: TIOCGPTN: $!\n";   # TIOCGPTN
        my $unlock = pack("i", 0);
        ioctl($end, 0x40045431, $unlock) or die "line: unlock: $!\n";  # TIOCSPTLCK
        # Raw and without echo, as a serial line is (the master sets the slave`s).
        my $tio = POSIX::Termios->new;
        $tio->getattr(fileno($end)) or die "line: tcgetattr: $!\n";
        $tio->setlflag(0);
        $tio->setiflag(0);
        $tio->setoflag(0);
        $tio->setattr(fileno($end), POSIX::TCSANOW()) or die "line: tcsetattr: $!\n";
        symlink("/dev/pts/" . unpack("i", $number), $ARGV[0]) or die "line: $ARGV[0]: $!\n";'

# open_pty_pair NAME: a fresh serial line with nothing at its far end: a pty whose
# program end is $work/com1, its other end held by a small process of the run (no
# process has the program's end open: the program refuses a device another has);
# sets `line_pid`.
open_pty_pair() {
    local name=$1
    rm -f "$work/com1"
    "${own_env[@]}" perl -e "$pty_line_perl"'
        $SIG{TERM} = sub { unlink($ARGV[0]); exit 0 };
        # A second at a time: perl runs a handler between its steps, so a TERM that comes
        # just as a sleep begins waits for that sleep to end (an endless one: for ever).
        sleep 1 while 1;' "$work/com1" 2>"$work/$name.line.log" &
    line_pid=$!
    pids+=("$line_pid")
    for _ in $(seq 600); do
        [[ -e $work/com1 ]] && break
        sleep 0.05
    done
    [[ -e $work/com1 ]] || fail "$name: no line was made ($(cat "$work/$name.line.log"))"
}

close_pty_pair() {
    [[ -n ${line_pid:-} ]] || return 0
    kill "$line_pid" 2>/dev/null || true
    # The line's link goes as its holder ends: a line made before it has ended (the next
    # run's, at the same path) would lose it under its program and card.
    wait "$line_pid" 2>/dev/null || true
    line_pid=
}

# start_card NAME CARDSIM-OPTIONS...: the simulated card on the program's line
# $work/com1, its transcript in NAME.transcript; sets `card_pid`. The card makes the line
# itself, in place of one open_pty_pair made: nothing relays between the two ends (a
# relay running late under load would make a byte sent in time look cut short), only
# the program has its end open, and the card reads the program's line settings from its
# own end (--program-line $work/com1 is implied and may be given).
start_card() {
    local name=$1
    shift
    local options=()
    while (($#)); do
        if [[ $1 == --program-line ]]; then
            [[ $2 == "$work/com1" ]] || fail "$name: the card makes the program's line at $work/com1 only"
            shift 2
            continue
        fi
        options+=("$1")
        shift
    done
    close_pty_pair
    rm -f "$work/com1"
    "${own_env[@]}" "$cardsim" "$work/com1" --owns-line --transcript "$work/$name.transcript" "${options[@]}" &
    card_pid=$!
    pids+=("$card_pid")
    for _ in $(seq 600); do
        [[ -e $work/com1 ]] && return
        sleep 0.05
    done
    fail "$name: the card made no line"
}

# wait_card NAME: the card must end by itself, and well.
wait_card() {
    timeout 10 tail --pid="$card_pid" -f /dev/null || fail "$1: the card is still waiting"
    wait "$card_pid" || fail "$1: the card ended with status $?"
}

# run_with_card NAME CARDTYPE SCRIPT CARDSIM-OPTIONS...: one run of the program (COM1,
# the layout of CARDTYPE) against the card on a fresh line it makes; the card must end by
# itself, and well. Prints the run's worst event-loop delay.
run_with_card() {
    local name=$1 cardType=$2 script=$3
    shift 3
    configure "$cardType" "$work/com1" "$work/no-such-port" 1
    start_card "$name" "$@"
    run_program "$name" "$script"
    wait_card "$name"
    report_latency "$name"
}

# Message boxes are logged with their lines joined by " | ".
# expect_box NAME TEXT: NAME.log shows a box with TEXT in it.
expect_box() {
    grep -qF "box: $2" "$work/$1.log" || fail "$1: no box \"$2\""
}
# expect_whole_box NAME TEXT: NAME.log shows a box that says TEXT and nothing more.
expect_whole_box() {
    grep -qxF "box: $2" "$work/$1.log" || fail "$1: no box \"$2\""
}
expect_no_box() {
    if grep -qF "box: $2" "$work/$1.log"; then fail "$1: unexpected box \"$2\""; fi
}

# worst_latency NAME: the worst delay of the program's event loop in the run NAME, in
# ms (0 when the run did not measure it).
worst_latency() {
    sed -n 's/^latency: worst \([0-9]*\) ms$/\1/p' "$work/$1.log" | head -1 | grep . || echo 0
}

# report_latency NAME: prints the worst delay of the program's event loop in the run NAME
# (how long a menu click would have waited at worst).
report_latency() {
    local line
    line=$(grep -m1 '^latency: ' "$work/$1.log" || true)
    echo "e2e: $1: ${line:-latency: not measured}"
}
