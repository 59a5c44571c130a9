#!/usr/bin/env bash
# The program on a port of a device server: Debian's ser2net, started here on loopback
# with a configuration of its own, in front of the simulated card's pty. The program
# names the port rfc2217://127.0.0.1:PORT (on the command line, or as Com 1 in the
# settings, as Assign Devices keeps it).
#   z410, z411: a send, a get and a send, from the window and from the command line,
#     through the server: the file byte for byte as a get over the pty itself, the image the card
#     receives the one it served, and the card hears the speed change to 1200 baud (ser2net
#     sets it on the pty) with no byte garbled by it.
#   four_cards: four cards on four lines of one server, four gets at once, each byte for
#     byte.
#   progress: a send on a terminal: its progress line counts the share of the image the
#     server's line has carried up, line after line, as over a pty.
#   server_stops: ser2net stopped while the card's image crosses: status 1 at once, one
#     line naming the server and why, and no file.
#   no_server: nothing listens at the port, a server that takes the connection and
#     answers nothing of the line's settings, and an address that does not parse: each
#     one clear line, within the open's bound, and no file.
#   speed_kept, speed_unanswered: a server of the tests' own (lib/speed_server.pl) that
#     answers the speed asked with another, or not at all, at the open and at the change
#     to 1200 baud in front of the card: each one clear line naming the server, within
#     the bound that applies from the request, and no file.
#   server_still_closing: that server closes the first connection at once, as a server
#     still ending the one before does: the get connects again and succeeds.
#   refusals: ser2net whose serial device is missing: one line that says so, given at the
#     server's first refusal (the program connects once); ser2net whose line another
#     client holds: one line that says so, with the no-port box's own words, true here.
#   loopback_only: a network of the run's own with loopback alone up (no other address):
#     a get through ser2net there, by its address and by localhost (which names ::1
#     first, where nothing listens), byte for byte as over the server elsewhere.
#   names: the server named by its host's name, in a network of the run's own (loopback
#     only, with a name server of the tests' own, lib/name_server.pl): a name server
#     that never answers ends the open within its limit, and an interrupt at once, an
#     unknown name is said to be one, each in one line naming the host; a fully
#     qualified name with its trailing dot is looked up.
#   send_stopped: Ctrl+C while the program's image crosses through the server to a card
#     that serves what it stored: the program drops what it had not handed on and asks
#     the server to purge its output before the SYN, the card hears the frame cut short
#     and keeps its setup (the next get brings it back); status 130, the line and the
#     journal say so.
#   unread_kept: the bench itself: what the server wrote to a pty whose far end has not
#     read it is still there after the server closed the device (see below).
#
# usage: device_server.sh PATH-OF-qrl-panelsmith PATH-OF-cardsim [CASE]   (default: every case)
set -euo pipefail

# shellcheck source=lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/harness.sh"
e2e_begin card "$@"
command -v ser2net >/dev/null || { echo "e2e: ser2net is not installed" >&2; exit 1; }

# The open's bound for a device server, and what a run may take beyond it to start and end.
open_limit=5
start_margin=5
# How long gensio waits for the server's answer to a setting (its SERCTL_WAIT_TIME).
answer_limit=5

here=$(dirname "${BASH_SOURCE[0]}")

# ser2net drains its device as it closes it, then empties what is left. A pty keeps no
# output queue it can count, so that would throw away what the kernel has not yet moved
# to the card's end, bytes a UART would long have sent: on a loaded machine the card
# would lose the program's close. The server loads the card's drain
# (tools/cardsim/pty_drain.cpp), which keeps them, as a line that has drained keeps
# nothing back.
drain=$(dirname "$cardsim")/libpty_drain.so
[[ -f $drain ]] || { echo "e2e: $drain is not built" >&2; exit 1; }

# free_port: a loopback TCP port nothing listens on now.
free_port() {
    perl -MIO::Socket::INET -e \
        'my $s = IO::Socket::INET->new(Listen => 1, LocalAddr => "127.0.0.1", LocalPort => 0) or die; print $s->sockport'
}

# start_server N [TRACE]: ser2net in front of $work/com1..N, line I on loopback port
# ports[I], what it writes to line 1 also in the file TRACE if given; sets `server_pid`
# and `ports`. Free ports are chosen anew if another program took one before the server
# could.
start_server() {
    local count=$1 trace=${2:-} attempt i _ up
    for attempt in 1 2 3 4 5; do
        ports=()
        : >"$work/ser2net.yaml"
        for i in $(seq "$count"); do
            ports[i]=$(free_port)
            # (nouucplock: the server takes no lock in the machine's /run/lock either)
            printf 'connection: &line%s\n  accepter: telnet(rfc2217),tcp,127.0.0.1,%s\n  connector: serialdev(nouucplock),%s,9600n82,local\n' \
                "$i" "${ports[i]}" "$work/com$i" >>"$work/ser2net.yaml"
        done
        [[ -z $trace ]] || printf '  options:\n    trace-write: %s\n' "$trace" >>"$work/ser2net.yaml"
        "${own_env[@]}" LD_PRELOAD="$drain" ser2net -n -d -c "$work/ser2net.yaml" -P "$work/ser2net.pid" >"$work/ser2net.log" 2>&1 &
        server_pid=$!
        pids+=("$server_pid")
        for _ in $(seq 200); do
            up=0
            for i in $(seq "$count"); do
                ss -Hltnp "sport = :${ports[i]}" | grep -q "pid=$server_pid," && up=$((up + 1))
            done
            [[ $up -eq $count ]] && return 0
            kill -0 "$server_pid" 2>/dev/null || break
            sleep 0.05
        done
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    done
    fail "ser2net did not start (attempt $attempt): $(cat "$work/ser2net.log")"
}

# empty_out: $work/out, empty, for a case's file (the script's cases share one work folder).
empty_out() {
    rm -rf "$work/out"
    mkdir "$work/out"
}

stop_server() {
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
}

# card NAME LINE CARDSIM-OPTIONS...: the card on line LINE, which it makes itself at
# $work/comLINE (the server's end; the card reads the settings the server gives it from
# its own), its transcript NAME.transcript; sets `card_pid`.
card() {
    local name=$1 line=$2 _
    shift 2
    rm -f "$work/com$line"
    "${own_env[@]}" "$cardsim" "$work/com$line" --owns-line --transcript "$work/$name.transcript" \
        "$@" 2>"$work/$name.card.log" &
    card_pid=$!
    pids+=("$card_pid")
    for _ in $(seq 600); do
        [[ -e $work/com$line ]] && return
        sleep 0.05
    done
    fail "$name: the card made no line"
}

end_card() {
    kill "$card_pid" 2>/dev/null || true
    wait "$card_pid" 2>/dev/null || true
    card_pid=
}

# expect_line NAME TEXT: stderr is exactly the one line "qrl-panelsmith: TEXT".
expect_line() {
    [[ $(cat "$work/$1.err") == "qrl-panelsmith: $2" ]] || fail "$1: stderr says \"$(cat "$work/$1.err")\", not \"$2\""
}

# The no-port box's own words, which a run's line adds where they are true of its port.
no_port_words="All Com ports are currently connected to other programs or are not available.  QRL Panelsmith requires an available Com port to communicate with Ombrix QRL cards.  Ensure at least one Com port is free and try again."

# within NAME SECONDS: the last command took at most SECONDS.
within() {
    awk -v e="$elapsed" -v s="$2" 'BEGIN { exit !(e <= s) }' || fail "$1: took ${elapsed}s, more than $2s"
}

# heard_speed_change NAME: the card's transcript shows the speed change and no byte that
# crossed it garbled.
heard_speed_change() {
    grep -q "line now at 1200 baud" "$work/$1.transcript" || fail "$1: the card never heard the speed change"
    if grep -q "noise" "$work/$1.transcript"; then fail "$1: bytes were garbled on the line"; fi
}

# ---- Transfers through the server, beside the pty itself ----

# transfers CARD VERSION CARDTYPE
transfers() {
    local model=$1 version=$2 type=$3 url
    start_server 1
    url=rfc2217://127.0.0.1:${ports[1]}

    # The window, its Com 1 the server's port: its defaults sent (the image the card then
    # serves), a get, and the image sent back.
    configure "$type" "$url" "$work/no-such-port" 1
    card "$model-defaults" 1 --card "$model" --version "$version" --save-image "$work/served" --exit-after-closes 1
    run_program "$model-defaults" "send;exit"
    wait_card "$model-defaults"
    expect_whole_box "$model-defaults" "QRL card configuration sent."
    card "$model-window" 1 --card "$model" --version "$version" --image "$work/served" \
        --save-image "$work/$model.window-sent" --exit-after-closes 2
    run_program "$model-window" "get;send;exit"
    wait_card "$model-window"
    expect_whole_box "$model-window" "QRL card configuration retrieved."
    expect_whole_box "$model-window" "QRL card configuration sent."
    heard_speed_change "$model-window"
    cmp -s "$work/$model.window-sent" "$work/served" || fail "$model-window: the card got another image than it served"
    report_latency "$model-window"

    # The command line's get through the server and over the pty itself: the same file.
    card "$model-get" 1 --card "$model" --version "$version" --image "$work/served" --exit-after-closes 1
    cli "$model-get" get --port "$url" "$work/$model.net.qcx"
    end_card
    expect_status "$model-get" 0
    [[ $(head -1 "$work/$model-get.out") == "$work/$model.net.qcx" ]] || fail "$model-get: stdout does not name the file first"
    heard_speed_change "$model-get"
    local through=$elapsed
    stop_server
    card "$model-local" 1 --card "$model" --version "$version" --image "$work/served" --exit-after-closes 1
    cli "$model-local" get --port "$work/com1" "$work/$model.local.qcx"
    end_card
    expect_status "$model-local" 0
    local over_pty=$elapsed
    cmp -s "$work/$model.net.qcx" "$work/$model.local.qcx" || fail "$model-get: the file differs from the pty's"

    # Its send: the card receives the image it served.
    start_server 1
    url=rfc2217://127.0.0.1:${ports[1]}
    card "$model-send" 1 --card "$model" --version "$version" --save-image "$work/$model.sent" --exit-after-closes 1
    cli "$model-send" send --port "$url" "$work/$model.net.qcx"
    end_card
    expect_status "$model-send" 0
    heard_speed_change "$model-send"
    cmp -s "$work/$model.sent" "$work/served" || fail "$model-send: the card got another image than it served"
    stop_server
    echo "e2e: $model: get through ser2net ${through}s (over the pty ${over_pty}s), send ${elapsed}s, byte for byte"
}
case_z410() { transfers z410 11 1; }
case_z411() { transfers z411 3 2; }

# ---- What the line has carried ----

case_progress() {
    local url command lines=() line shares=() share last=-1 gap needed
    start_server 1
    url=rfc2217://127.0.0.1:${ports[1]}
    card progress 1 --card z410 --exit-after-closes 2
    cli progress-get get --port "$url" "$work/progress.qcx"
    expect_status progress-get 0
    # On a terminal (script(1) gives the run one).
    command=$(printf '%q ' "${own_env[@]}" "$program" send --port "$url" "$work/progress.qcx")
    timeout -k 10 120 script -qec "$command" /dev/null >"$work/progress.tty" </dev/null || fail "progress: status $?"
    end_card
    stop_server
    # The progress lines as drawn, one after the other (each ends with the time since the
    # start). The image crosses for 1.4 s at 1200 baud and the line is drawn anew every
    # 0.1 s: the lines drawn from the first that tells a share on tell it, rising, until
    # the image has crossed (a repeat of it, on a late card, starts over).
    mapfile -t lines < <(tr '\r' '\n' <"$work/progress.tty" | grep -aoE 'Sending card configuration\.\.\. .* [0-9]+\.[0-9] s$')
    for line in "${lines[@]}"; do
        if [[ $line =~ \.\.\.\ ([0-9]+)%\ \( ]]; then
            share=${BASH_REMATCH[1]}
            ((share >= last)) || break
            shares+=("$share")
            last=$share
        elif ((${#shares[@]} > 0)); then
            break
        fi
    done
    # How many of them the run could draw, late as the machine let it be: the longest
    # wait between two lines drawn.
    gap=$(printf '%s\n' "${lines[@]}" | sed -E 's/.* ([0-9]+\.[0-9]) s$/\1/' |
        awk 'NR > 1 && $1 - last > worst { worst = $1 - last } { last = $1 } END { printf "%.1f", worst < 0.1 ? 0.1 : worst }')
    needed=$(awk -v g="$gap" 'BEGIN { n = int(1.3 / g); print (n > 3 ? 3 : n) }')
    if ((needed < 2)); then
        echo "e2e: progress: the run drew its line ${gap}s apart at worst, too seldom to count the share's steps"
        return
    fi
    ((${#shares[@]} >= needed)) ||
        fail "progress: ${#shares[@]} lines told the share while the image crossed ($(printf '%s\n' "${lines[@]}" | tail -n 20))"
    echo "e2e: progress: the share told ${shares[*]} (lines ${gap}s apart at worst)"
}

# ---- Four cards through one server ----

case_four_cards() {
    local i status_i runs=() cards=() start all
    start_server 4
    card reference 1 --card z410 --exit-after-closes 1
    cli reference get --port "rfc2217://127.0.0.1:${ports[1]}" "$work/reference.qcx"
    end_card
    expect_status reference 0
    for i in 1 2 3 4; do
        card "four$i" "$i" --card z410 --exit-after-closes 1
        cards+=("$card_pid")
    done
    start=$(date +%s%N)
    for i in 1 2 3 4; do
        "${own_env[@]}" timeout -k 10 120 "$program" get --port "rfc2217://127.0.0.1:${ports[i]}" "$work/four$i.qcx" \
            >"$work/four$i.out" 2>"$work/four$i.err" </dev/null &
        runs+=($!)
    done
    for i in 0 1 2 3; do
        status_i=0
        wait "${runs[$i]}" || status_i=$?
        [[ $status_i -eq 0 ]] || fail "four_cards: line $((i + 1)) ended with $status_i ($(cat "$work/four$((i + 1)).err"))"
        cmp -s "$work/four$((i + 1)).qcx" "$work/reference.qcx" || fail "four_cards: line $((i + 1)) saved another file"
        heard_speed_change "four$((i + 1))"
    done
    all=$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.2f", ns / 1e9 }')
    for i in 0 1 2 3; do kill "${cards[$i]}" 2>/dev/null || true; done
    stop_server
    echo "e2e: four_cards: one get ${elapsed}s; four at once through one server ${all}s"
}

# ---- The server goes away ----

case_server_stops() {
    local pid url _
    start_server 1
    url=rfc2217://127.0.0.1:${ports[1]}
    empty_out
    card stops 1 --card z411 --exit-after-closes 1
    status=0
    "${own_env[@]}" timeout -k 10 120 "$program" get --port "$url" "$work/out/card.qcx" >"$work/stops.out" 2>"$work/stops.err" &
    pid=$!
    # The card's image (3.4 s on the line at 1200 baud) has begun: the server stops.
    await_card_image stops
    # The server has the line open: it keeps no lock of its own in the machine's folder.
    if ls /run/lock 2>/dev/null | grep -qF "${work//\//_}"; then fail "server_stops: ser2net locked the line in /run/lock"; fi
    local stopped
    stopped=$(date +%s%N)
    stop_server
    wait "$pid" || status=$?
    elapsed=$(awk -v ns=$(($(date +%s%N) - stopped)) 'BEGIN { printf "%.2f", ns / 1e9 }')
    end_card
    expect_status stops 1
    expect_line stops "$url: the device server closed the connection.  Com port unexpectedly closed.  Please try again."
    within stops "$start_margin"
    [[ -z $(ls -A "$work/out") ]] || fail "server_stops: left $(ls -A "$work/out")"
    echo "e2e: server_stops: the run ended ${elapsed}s after the server stopped"
}

# ---- No server, or none that serves the line ----

case_no_server() {
    local port filler url _
    empty_out

    # Nothing listens: refused at once. The port stays bound (not listening) by a process
    # of the run, so that no other run's server can take it meanwhile.
    "${own_env[@]}" perl -MIO::Socket::INET -e '
        $| = 1;
        my $s = IO::Socket::INET->new(LocalAddr => "127.0.0.1", LocalPort => 0, Proto => "tcp") or die;
        print $s->sockport, "\n";
        sleep 300' >"$work/refusing.port" &
    local refusing=$!
    pids+=("$refusing")
    for _ in $(seq 600); do [[ -s $work/refusing.port ]] && break; sleep 0.05; done
    port=$(cat "$work/refusing.port")
    [[ -n $port ]] || fail "no_server: no port was bound"
    url=rfc2217://127.0.0.1:$port
    cli refused get --port "$url" "$work/out/card.qcx"
    expect_status refused 1
    expect_line refused "$url: the device server refused the connection (Connection refused); check the port number, and that no other program uses that line."
    # The reason says the refusal ended the open, not a wait. The bound counts the
    # program's start-up too (nothing on the server's side marks the attempt), which a
    # loaded machine makes take seconds.
    within refused $((open_limit + start_margin))
    kill "$refusing" 2>/dev/null || true

    # A server that takes the connection and says nothing: it did not answer. It logs when
    # it took the connection (the bound counts from then).
    "${own_env[@]}" perl -MIO::Socket::INET -e '
        $| = 1;
        my $l = IO::Socket::INET->new(Listen => 5, LocalAddr => "127.0.0.1", LocalPort => 0) or die;
        print $l->sockport, "\n";
        my @held;
        while (my $c = $l->accept) {
            open(my $uptime, "<", "/proc/uptime") or die;
            my ($now) = split / /, <$uptime>;
            print STDERR "connected at $now\n";
            push @held, $c;
        }' >"$work/mute.port" 2>"$work/mute.server.log" &
    filler=$!
    pids+=("$filler")
    for _ in $(seq 600); do [[ -s $work/mute.port ]] && break; sleep 0.05; done
    url=rfc2217://127.0.0.1:$(cat "$work/mute.port")
    cli mute get --port "$url" "$work/out/card.qcx"
    since mute connected
    expect_status mute 1
    # Which wait ends first depends on the day: gensio's own for the Telnet answer (4 s, on
    # its thread) or the program's open limit (5 s). Either says the server did not answer.
    if grep -qF "no answer within 5 seconds" "$work/mute.err"; then
        expect_line mute "$url: the device server did not answer (no answer within 5 seconds); check the address, that the server is on, and the network."
    else
        expect_line mute "$url: the device server did not answer (it took the connection and said nothing); check the address, that the server is on, and the network."
    fi
    within_after mute $((open_limit + start_margin))
    kill "$filler" 2>/dev/null || true

    # An address that does not parse: a usage error, nothing opened.
    cli bad get --port "rfc2217://127.0.0.1" "$work/out/card.qcx"
    expect_status bad 2
    expect_line bad "option --port: rfc2217://127.0.0.1 is not a device server's address: it has no port number (write rfc2217://HOST:PORT) (see qrl-panelsmith --help)"
    [[ -z $(ls -A "$work/out") ]] || fail "no_server: left $(ls -A "$work/out")"
}

# ---- A server that cannot serve the line ----

case_refusals() {
    local url connects holder _
    empty_out
    rm -f "$work/com1"
    start_server 1
    url=rfc2217://127.0.0.1:${ports[1]}

    # No device behind the line: ser2net says "Device open failure" and closes.
    cli missing get --port "$url" "$work/out/card.qcx"
    expect_status missing 1
    expect_line missing "$url: the device server could not open its serial device (Device open failure: Value or file not found); check that the device is there on the server, and the server's configuration."
    # Said at the first refusal: traced, where strace is installed, the get connects once.
    if command -v strace >/dev/null; then
        # (LeakSanitizer cannot run under a tracer: the untraced run above looks for leaks)
        "${own_env[@]}" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" timeout -k 10 60 \
            strace -f -qq -e trace=connect -o "$work/missing.trace" "$program" get --port "$url" "$work/out/card.qcx" \
            >"$work/missing-traced.out" 2>"$work/missing-traced.err" </dev/null && fail "missing: the traced get succeeded"
        connects=$(grep -c "connect(.*htons(${ports[1]})" "$work/missing.trace" || true)
        [[ $connects -eq 1 ]] || fail "missing: the get connected $connects times"
    else
        echo "e2e: refusals: strace is not installed; the connections are not counted"
    fi

    # The line held by another client, which says a word to the card: the server has opened
    # the device for it once the card hears it.
    card in-use 1 --card z410
    "${own_env[@]}" perl -MIO::Socket::INET -e '
        $| = 1;
        my $s = IO::Socket::INET->new(PeerAddr => "127.0.0.1", PeerPort => $ARGV[0]) or die "holder: $!\n";
        $s->autoflush(1);
        print $s "held";
        print "held\n";
        sleep 300' "${ports[1]}" >"$work/holder.out" 2>"$work/holder.err" &
    holder=$!
    pids+=("$holder")
    for _ in $(seq 600); do [[ -s $work/holder.out ]] && break; sleep 0.05; done
    [[ -s $work/holder.out ]] || fail "in-use: the other client never connected ($(cat "$work/holder.err"))"
    for _ in $(seq 600); do grep -q "the program's line" "$work/in-use.transcript" 2>/dev/null && break; sleep 0.05; done
    grep -q "the program's line" "$work/in-use.transcript" || fail "in-use: the card never heard the other client"
    cli in-use get --port "$url" "$work/out/card.qcx"
    expect_status in-use 1
    expect_line in-use "$url: another client of the device server is using this line (Port already in use).  $no_port_words"
    kill "$holder" 2>/dev/null || true
    end_card
    stop_server
    no_file refusals
}

# ---- A network of loopback alone ----

case_loopback_only() {
    local unshare=(unshare --mount --net) port status_ns
    [[ $(id -u) -eq 0 ]] || unshare=(unshare --user --map-root-user --mount --net)
    if ! "${unshare[@]}" true 2>/dev/null; then
        echo "e2e: loopback_only: skipped: no network namespace of the run's own can be made here"
        exit 77
    fi
    # localhost names ::1 first: nothing listens there, and the get goes on to 127.0.0.1.
    printf '::1 localhost\n127.0.0.1 localhost\n' >"$work/hosts"
    empty_out
    port=$(free_port)
    printf 'connection: &line1\n  accepter: telnet(rfc2217),tcp,127.0.0.1,%s\n  connector: serialdev(nouucplock),%s,9600n82,local\n' \
        "$port" "$work/com1" >"$work/ser2net.yaml"
    card reference 1 --card z410 --exit-after-closes 1
    cli reference get --port "$work/com1" "$work/reference.qcx"
    end_card
    expect_status reference 0
    card loopback 1 --card z410 --exit-after-closes 2
    status_ns=0
    "${own_env[@]}" "${unshare[@]}" bash -c '
        work=$1 port=$2 program=$3 drain=$4
        set -e
        ip link set lo up
        mount --bind "$work/hosts" /etc/hosts
        # ser2net binds its port through a lookup that, as gensio asks it, finds no IPv4
        # address on a network of loopback alone: it is given one (from the range kept
        # for documentation) while it starts, and the address goes before the gets.
        ip addr add 192.0.2.1/32 dev lo
        LD_PRELOAD=$drain ser2net -n -d -c "$work/ser2net.yaml" -P "$work/ser2net.pid" >"$work/ser2net.log" 2>&1 &
        server=$!
        for _ in $(seq 200); do ss -Hltn "sport = :$port" | grep -q . && break; sleep 0.05; done
        ss -Hltn "sport = :$port" | grep -q . || { echo "ser2net did not start: $(cat "$work/ser2net.log")" >&2; exit 99; }
        ip addr del 192.0.2.1/32 dev lo
        ip -o addr show | grep -v -e " lo .*inet 127.0.0.1/8" -e " lo .*inet6 ::1/128" >"$work/others" || true
        [[ ! -s $work/others ]] || { echo "addresses besides loopback: $(cat "$work/others")" >&2; exit 99; }
        status=0
        for host in 127.0.0.1 localhost; do
            "$program" get --port "rfc2217://$host:$port" "$work/out/$host.qcx" >"$work/loopback-$host.out" \
                2>"$work/loopback-$host.err" </dev/null || { status=$?; break; }
        done
        kill "$server"
        exit "$status"' loopback "$work" "$port" "$program" "$drain" 2>"$work/loopback.log" &
    bounded loopback 120 $! || status_ns=$?
    end_card
    [[ $status_ns -ne 99 ]] || fail "loopback_only: the run's own network could not be set up ($(cat "$work/loopback.log"))"
    [[ $status_ns -eq 0 ]] ||
        fail "loopback_only: status $status_ns ($(cat "$work"/loopback-*.err "$work/loopback.log" 2>/dev/null))"
    local host
    for host in 127.0.0.1 localhost; do
        cmp -s "$work/out/$host.qcx" "$work/reference.qcx" || fail "loopback_only: the get through $host saved another file"
    done
    echo "e2e: loopback_only: gets through 127.0.0.1 and localhost with loopback alone, byte for byte"
}

# ---- Host names ----

# named_get NAME NAME-SERVER-ARGS... -- URL [SIGNAL]: a get from URL in a network and
# mount namespace of its own: loopback only (with a second address), its /etc/resolv.conf naming only the run's
# name server (lib/name_server.pl NAME-SERVER-ARGS, on 127.0.0.53 there) and its
# /etc/hosts knowing only localhost, so that no question leaves the run. The resolver
# would try that server for a minute and more. With SIGNAL, it is sent once the get's
# lookup began and a second has passed; `elapsed` then counts from the signal. Sets
# `status`, `elapsed`; the name server's log is NAME.server.log. Exits 77 (skipped) where
# no namespace can be made.
named_get() {
    local name=$1 server_args=() url signal pid start _
    shift
    while [[ $1 != -- ]]; do server_args+=("$1"); shift; done
    url=$2 signal=${3:-}
    printf 'nameserver 127.0.0.53\noptions timeout:30 attempts:2\n' >"$work/resolv.conf"
    printf '127.0.0.1 localhost\n' >"$work/hosts"
    rm -f "$work/$name.pid" "$work/$name.ready"
    local unshare=(unshare --mount --net)
    [[ $(id -u) -eq 0 ]] || unshare=(unshare --user --map-root-user --mount --net)
    if ! "${unshare[@]}" true 2>/dev/null; then
        echo "e2e: names: skipped: no network namespace of the run's own can be made here"
        exit 77
    fi
    start=$(date +%s%N)
    status=0
    "${own_env[@]}" "${unshare[@]}" bash -c '
        work=$1 name=$2 program=$3 url=$4 here=$5
        shift 5
        # (An address besides 127/8, from the range kept for documentation: a resolver asked
        # only for addresses the machine can reach finds no IPv4 on a loopback-only network.)
        ip link set lo up && ip addr add 192.0.2.1/32 dev lo && mount --bind "$work/resolv.conf" /etc/resolv.conf &&
            mount --bind "$work/hosts" /etc/hosts || exit 99
        perl "$here/lib/name_server.pl" 127.0.0.53 "$@" >"$work/$name.ready" 2>"$work/$name.server.log" &
        server=$!
        for _ in $(seq 600); do [[ -s $work/$name.ready ]] && break; sleep 0.05; done
        [[ -s $work/$name.ready ]] || exit 99
        "$program" get --port "$url" "$work/out/card.qcx" >"$work/$name.out" 2>"$work/$name.err" </dev/null &
        echo $! >"$work/$name.pid"
        status=0
        wait $! || status=$?
        kill "$server"
        exit "$status"' named "$work" "$name" "$program" "$url" "$here" "${server_args[@]}" &
    pid=$!
    if [[ -n $signal ]]; then
        for _ in $(seq 600); do grep -q '^asked ' "$work/$name.server.log" 2>/dev/null && break; sleep 0.05; done
        grep -q '^asked ' "$work/$name.server.log" || fail "$name: the get never asked for the name"
        sleep 1
        start=$(date +%s%N)
        kill "-$signal" "$(cat "$work/$name.pid")"
    fi
    bounded "$name" 120 "$pid" || status=$?
    elapsed=$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.2f", ns / 1e9 }')
    [[ $status -ne 124 ]] || fail "$name: the get hung"
    [[ $status -ne 99 ]] || fail "$name: the run's own network could not be set up"
}

case_names() {
    local host=server.plant
    empty_out

    # No name server answers: the open's own limit ends the lookup.
    named_get silent_resolver silent -- "rfc2217://$host:2001"
    expect_status silent_resolver 1
    expect_line silent_resolver "rfc2217://$host:2001: the name of the device server's host, $host, could not be looked up: no name server answered within 5 seconds; check the name, the machine's name servers and the network."
    since silent_resolver "asked $host 1"
    within_after silent_resolver $((open_limit + start_margin))

    # An interrupt or a stop ends the lookup's wait at once, in one line.
    local signal code
    for signal in INT TERM; do
        named_get "resolver_$signal" silent -- "rfc2217://$host:2001" "$signal"
        code=$((128 + $(kill -l "$signal")))
        expect_status "resolver_$signal" "$code"
        # The line names the port, and speaks of no connection: none had been made.
        local word=interrupted
        [[ $signal == TERM ]] && word=terminated
        [[ $(cat "$work/resolver_$signal.err") == "qrl-panelsmith: rfc2217://$host:2001: $word" ]] ||
            fail "resolver_$signal: stderr says \"$(cat "$work/resolver_$signal.err")\""
        within "resolver_$signal" "$start_margin"
    done

    # A name the name servers know nothing of.
    named_get unknown_name answers "$host=127.0.0.1" -- "rfc2217://nosuch.plant:2001"
    expect_status unknown_name 1
    expect_line unknown_name "rfc2217://nosuch.plant:2001: the name of the device server's host, nosuch.plant, could not be looked up: no host of that name is known (Name or service not known); check the name, the machine's name servers and the network."
    within unknown_name "$start_margin"

    # A fully qualified name with its root's dot is looked up, and connected to: nothing
    # listens there in the run's own network.
    named_get trailing_dot answers "$host=127.0.0.1" -- "rfc2217://$host.:2001"
    expect_status trailing_dot 1
    expect_line trailing_dot "rfc2217://$host.:2001: the device server refused the connection (Connection refused); check the port number, and that no other program uses that line."
    grep -q "^asked $host 1 " "$work/trailing_dot.server.log" || fail "trailing_dot: the name was not asked for"
    no_file names
}

# ---- A server that will not set the speed ----

# start_speed_server NAME MODE [LINE]: the tests' own server (see lib/speed_server.pl) on
# a loopback port it bound itself, so that nothing else can take it; sets `url`.
start_speed_server() {
    local name=$1 _
    shift
    "${own_env[@]}" perl "$here/lib/speed_server.pl" "$@" >"$work/$name.port" 2>"$work/$name.server.log" &
    pids+=("$!")
    for _ in $(seq 600); do [[ -s $work/$name.port ]] && break; sleep 0.05; done
    [[ -s $work/$name.port ]] || fail "$name: the speed server bound no port"
    url=rfc2217://127.0.0.1:$(cat "$work/$name.port")
}

# since NAME WHAT: sets `after`, the seconds from the moment NAME.server.log first says
# "WHAT at UPTIME" (the machine's uptime) until now (the run has just ended): the
# program's own start-up, which a loaded machine makes long, is no part of it.
since() {
    local now at
    now=$(cut -d' ' -f1 /proc/uptime)
    at=$(sed -n "s/^$2 at //p" "$work/$1.server.log" | head -n 1)
    [[ -n $at ]] || fail "$1: the server never logged \"$2\" (status $status: $(cat "$work/$1.err"))"
    after=$(awk -v a="$at" -v n="$now" 'BEGIN { printf "%.2f", n - a }')
}

# within_after NAME SECONDS: the run ended at most SECONDS after the moment `since` took.
within_after() {
    awk -v e="$after" -v s="$2" 'BEGIN { exit !(e <= s) }' || fail "$1: ended ${after}s after the server heard it, more than $2s"
}

# no_file NAME: the run left nothing in $work/out.
no_file() {
    [[ -z $(ls -A "$work/out") ]] || fail "$1: left $(ls -A "$work/out")"
}

# speed_refused CASE OPEN-MODE OPEN-REASON OPEN-BOUND CHANGE-MODE CHANGE-REASON CHANGE-BOUND:
# the speed server in OPEN-MODE refuses the open's 9600 baud: the port does not open, with
# OPEN-REASON, within OPEN-BOUND seconds of the request; in CHANGE-MODE, in front of the
# card, it refuses the change to 1200 baud after the handshake: the transfer ends with
# CHANGE-REASON within CHANGE-BOUND seconds of the request. No file either way.
speed_refused() {
    local case=$1 open_mode=$2 open_reason=$3 open_bound=$4 change_mode=$5 change_reason=$6 change_bound=$7
    empty_out
    start_speed_server "${case}_open" "$open_mode"
    cli "${case}_open" get --port "$url" "$work/out/card.qcx"
    since "${case}_open" "speed 9600 asked"
    expect_status "${case}_open" 1
    expect_line "${case}_open" "$url: the device opened but refused the line settings (9600 baud, 8 data bits, no parity, 2 stop bits): $open_reason"
    within_after "${case}_open" "$open_bound"
    no_file "${case}_open"
    echo "e2e: $case: at the open, ${elapsed}s (${after}s after the speed was asked)"

    card "${case}_change" 1 --card z410 --exit-after-closes 1
    start_speed_server "${case}_change" "$change_mode" "$work/com1"
    cli "${case}_change" get --port "$url" "$work/out/card.qcx"
    since "${case}_change" "speed 1200 asked"
    end_card
    expect_status "${case}_change" 1
    expect_line "${case}_change" "$url: the device server would not change the line's speed ($change_reason).  Com port unexpectedly closed.  Please try again."
    within_after "${case}_change" "$change_bound"
    no_file "${case}_change"
    echo "e2e: $case: at the change to 1200 baud, ${elapsed}s (${after}s after the change was asked)"
}

# The speed answered with another (asked 9600, 4800 answered at the open; 9600 kept at
# the change): the transfer ends at the answer.
case_speed_kept() {
    speed_refused speed_kept kept-at-open "the program asked the device server for 9600 baud, it kept 4800." "$start_margin" \
        kept-on-change "the program asked for 1200 baud, it kept 9600" "$start_margin"
}

# The speed never answered: at the open, the open's bound (or gensio's own wait for an
# answer, whichever ends first: the same reason either way); at the change to 1200 baud,
# gensio's wait for the answer.
case_speed_unanswered() {
    speed_refused speed_unanswered silent-at-open "the device server did not answer: Operation timed out." \
        $((open_limit + start_margin)) silent-on-change "the device server did not answer: Operation timed out" \
        $((answer_limit + start_margin))
}

# A server still ending the connection before closes the next one at once (ser2net ends
# its side a moment after the program has, and a send's verify connects again at once):
# the open connects again within its limit, and the get succeeds.
case_server_still_closing() {
    empty_out
    card closing 1 --card z410 --exit-after-closes 1
    start_speed_server closing closes-first "$work/com1"
    cli closing get --port "$url" "$work/out/card.qcx"
    end_card
    expect_status closing 0
    grep -q '^connection 2 at ' "$work/closing.server.log" || fail "closing: the program never connected again"
    [[ -s $work/out/card.qcx ]] || fail "closing: no file"
    echo "e2e: server_still_closing: the get took ${elapsed}s"
}

# ---- The bench ----

# What the server wrote to the card's line and the card has not read yet is still there
# once the server has closed the device. The line's far end here reads nothing until the
# server has closed it: what the kernel cannot take in (more than its 4 KB) waits on the
# way, where the server's flush would throw it away.
case_send_stopped() {
    local name=send_stopped url
    start_server 1
    url=rfc2217://127.0.0.1:${ports[1]}
    configure 2 "$url" "$work/no-such-port" 1
    # The card serves the window's defaults; the send is of an edited setup.
    card "$name-defaults" 1 --card z411 --save-image "$work/served" --exit-after-closes 1
    run_program "$name-defaults" "send;exit"
    wait_card "$name-defaults"
    run_files "$name-edited" "slider VideoInvalidDuration 45;save $work/edited.qcx;exit"
    card "$name" 1 --card z411 --image "$work/served" --keep-sent --exit-after-closes 3
    stop_send "$name" "$url"
    wait_card "$name"
    stop_server
    expect_stopped_send "$name" "" server
}

case_unread_kept() {
    local length=9000 holder pts _
    rm -f "$work/com1"
    "${own_env[@]}" perl -e "$pty_line_perl"'
        select(undef, undef, undef, 0.02) until -e $ARGV[1];
        # Everything that is left: reads end (EIO) once nothing is, the server gone.
        alarm 60;
        my $total = 0;
        while (my $n = sysread($end, my $chunk, 65536)) { $total += $n }
        open(my $out, ">", $ARGV[2]) or die; print $out "$total\n"; close $out;
        unlink($ARGV[0]);' "$work/com1" "$work/read-now" "$work/read" 2>"$work/kept.line.log" &
    holder=$!
    pids+=("$holder")
    for _ in $(seq 600); do [[ -e $work/com1 ]] && break; sleep 0.05; done
    [[ -e $work/com1 ]] || fail "unread_kept: no line was made ($(cat "$work/kept.line.log"))"
    pts=$(readlink "$work/com1")
    start_server 1 "$work/written"
    # A client of the server's port writes, waits until the server has written it all to
    # the line, and leaves.
    "${own_env[@]}" perl -MIO::Socket::INET -e '
        my $s = IO::Socket::INET->new(PeerAddr => "127.0.0.1", PeerPort => $ARGV[0]) or die "client: $!\n";
        print $s "A" x $ARGV[1];
        for (1 .. 600) {
            exit 0 if (-s $ARGV[2] // 0) >= $ARGV[1];
            select(undef, undef, undef, 0.05);
        }
        die "client: the server never wrote it all to the line\n";' \
        "${ports[1]}" "$length" "$work/written" 2>"$work/kept.client.log" ||
        fail "unread_kept: $(cat "$work/kept.client.log")"
    # The server closes the device: no descriptor of its own names the line.
    for _ in $(seq 600); do
        ls -l "/proc/$server_pid/fd" 2>/dev/null | grep -qF -- "-> $pts" || break
        sleep 0.05
    done
    if ls -l "/proc/$server_pid/fd" 2>/dev/null | grep -qF -- "-> $pts"; then fail "unread_kept: the server never closed the line"; fi
    touch "$work/read-now"
    wait "$holder" || fail "unread_kept: the line's far end failed ($(cat "$work/kept.line.log"))"
    [[ $(cat "$work/read") -eq $length ]] ||
        fail "unread_kept: the server's close threw away what the line's far end had not read ($(cat "$work/read") of $length bytes left)"
    stop_server
}

e2e_cases "$@"
echo "e2e: the program on a device server passed${3:+ ($3)}"
