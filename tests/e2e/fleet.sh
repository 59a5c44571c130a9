#!/usr/bin/env bash
# The command line a rack of cards needs, against the simulated card over pty pairs:
#   show: every setting of a file of each card type, page by page (both inputs of the
#     dual-input card), as text and as JSON, with no card and no port.
#   diff: two files, equal and not (0 and 1, each setting with both values), a card for
#     either side (retrieved first), and the refusals: files of two card types, a file of
#     the other type than the card, a port given twice (each one line and status 2).
#   verify: send --verify to a card that keeps what it was sent (0) and to one that
#     keeps a setting otherwise (1, naming the setting), on both card types.
#   keep_card_id: send --keep-card-id leaves the card its own Card ID, a plain send
#     gives it the file's.
#   ports: lists the Com ports' devices without opening any (one on a device server
#     shown as such, the server not asked).
#   journal: a transfer from the window and from the command line each add their line
#     under the state folder (a restore as one, a file by its whole path, a send --verify
#     as one line with its verdict); a full journal is set aside; a journal that cannot
#     be written stops neither, and the window shows no box for it.
#
# usage: fleet.sh PATH-OF-qrl-panelsmith PATH-OF-cardsim [CASE]   (default: every case)
set -euo pipefail

# shellcheck source=lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/harness.sh"
e2e_begin card "$@"

journal=$work/state/qrl-panelsmith/journal.log
card_serial=5A3431002A

# card_up NAME CARDSIM-OPTIONS...: the card on a fresh pty pair (the program's end is
# $work/com1) for as many commands as follow, until card_down.
card_up() {
    local name=$1
    shift
    open_pty_pair "$name"
    start_card "$name" --program-line "$work/com1" "$@" 2>"$work/$name.card.log"
}

card_down() {
    kill "$card_pid" 2>/dev/null || true
    wait "$card_pid" 2>/dev/null || true
    close_pty_pair
}

# files_of NAME CARD ALTERED: NAME.qcx, the card's factory defaults as the card kept
# them after a restore, and NAME-altered.qcx, the same kept with byte ALTERED (OFFSET:VALUE
# of the image) otherwise.
files_of() {
    local name=$1 card=$2 altered=$3
    card_up "$name" --card "$card" --keep-sent
    cli "$name-restore" restore --port "$work/com1"
    expect_status "$name-restore" 0
    cli "$name-get" get --port "$work/com1" "$work/$name.qcx"
    expect_status "$name-get" 0
    card_down
    card_up "$name-altered" --card "$card" --alter-stored "$altered"
    cli "$name-altered-restore" restore --port "$work/com1"
    cli "$name-altered-get" get --port "$work/com1" "$work/$name-altered.qcx"
    expect_status "$name-altered-get" 0
    card_down
}

# The byte of each card type's image that holds the first letter of its Card ID.
single_card_id=109:82
dual_card_id=309:82

case_show() {
    files_of single z410 "$single_card_id"
    files_of dual z411 "$dual_card_id"
    cli show-single show "$work/single.qcx"
    expect_status show-single 0
    [[ $(head -n 1 "$work/show-single.out") == "[Audio]" ]] || fail "show-single: not the audio page first"
    [[ $(grep -c '^\[' "$work/show-single.out") -eq 10 ]] || fail "show-single: not ten pages"
    grep -qx 'Card ID: Z410QRL' "$work/show-single.out" || fail "show-single: no Card ID"
    cli show-dual show "$work/dual.qcx"
    expect_status show-dual 0
    grep -q '^\[Audio\]' "$work/show-dual.out" && fail "show-dual: the dual-input card has no audio page"
    local a b
    a=$(grep -c '^Input A: ' "$work/show-dual.out")
    b=$(grep -c '^Input B: ' "$work/show-dual.out")
    [[ $a -gt 50 && $a -eq $b ]] || fail "show-dual: $a settings of input A, $b of input B"
    cli show-json show --json "$work/dual.qcx"
    expect_status show-json 0
    [[ $(jq -r '.card' "$work/show-json.out") == Z411QRL-PX ]] || fail "show-json: not a dual-input card"
    [[ $(jq '.settings | length' "$work/show-json.out") -eq $(grep -vc '^\[' "$work/show-dual.out") ]] ||
        fail "show-json: not the settings the text shows"
    echo "e2e: show: $(wc -l <"$work/show-single.out") lines for the Z410QRL, $(wc -l <"$work/show-dual.out") for the Z411QRL-PX"
}

case_diff() {
    files_of single z410 "$single_card_id"
    files_of dual z411 "$dual_card_id"
    cli diff-same diff "$work/single.qcx" "$work/single.qcx"
    expect_status diff-same 0
    [[ -s $work/diff-same.out ]] && fail "diff-same: prints a difference"
    cli diff-single diff "$work/single.qcx" "$work/single-altered.qcx"
    expect_status diff-single 1
    [[ $(cat "$work/diff-single.out") == "[Utilities] Card ID: Z410QRL -> r410QRL" ]] ||
        fail "diff-single: $(cat "$work/diff-single.out")"
    # Differences that reach no one are no answer: trouble, said, not "they differ".
    status=0
    "${own_env[@]}" timeout -k 10 120 "$program" diff "$work/single.qcx" "$work/single-altered.qcx" \
        >/dev/full 2>"$work/diff-full.err" </dev/null || status=$?
    expect_status diff-full 2
    expect_said diff-full "cannot write to standard output: No space left on device"
    cli diff-dual diff --json "$work/dual.qcx" "$work/dual-altered.qcx"
    expect_status diff-dual 1
    [[ $(jq -c '.differences' "$work/diff-dual.out") == \
        '[{"page":"Utilities","label":"Card ID (Input A)","a":"Z411QRL-PX (A)","b":"R411QRL-PX (A)"}]' ]] ||
        fail "diff-dual: $(cat "$work/diff-dual.out")"

    # The card for either side, retrieved first.
    # A card that keeps what it is sent, given the altered file first.
    card_up diff-card --card z411 --keep-sent
    cli diff-card-send send --port "$work/com1" "$work/dual-altered.qcx"
    expect_status diff-card-send 0
    cli diff-card-a diff --port "$work/com1" - "$work/dual.qcx"
    expect_status diff-card-a 1
    [[ $(cat "$work/diff-card-a.out") == "[Utilities] Card ID (Input A): R411QRL-PX (A) -> Z411QRL-PX (A)" ]] ||
        fail "diff-card-a: $(cat "$work/diff-card-a.out")"
    cli diff-card-b diff "$work/dual-altered.qcx" --port "$work/com1" -
    expect_status diff-card-b 0
    cli diff-card-other diff --port "$work/com1" - "$work/single.qcx"
    expect_status diff-card-other 2
    expect_said diff-card-other "the card on $work/com1 is a Z411QRL-PX configuration and $work/single.qcx a Z410QRL one"
    card_down

    cli diff-types diff "$work/single.qcx" "$work/dual.qcx"
    expect_status diff-types 2
    expect_said diff-types "$work/single.qcx is a Z410QRL configuration and $work/dual.qcx a Z411QRL-PX one"
    cli diff-twice diff --port "$work/com1" --port COM2 - "$work/dual.qcx"
    expect_status diff-twice 2
    expect_said diff-twice "option --port given twice"
    local run
    for run in diff-types diff-twice; do
        [[ $(wc -l <"$work/$run.err") -eq 1 ]] || fail "$run: more than one line"
    done
}

case_verify() {
    local card name altered
    for card in z410 z411; do
        name=verify-$card
        files_of "$name" "$card" "$([[ $card == z410 ]] && echo "$single_card_id" || echo "$dual_card_id")"
        card_up "$name-kept" --card "$card" --keep-sent
        cli "$name-kept" send --verify --port "$work/com1" "$work/$name.qcx"
        expect_status "$name-kept" 0
        expect_said "$name-kept" "$work/com1: verified: the card holds every setting as sent."
        card_down
        altered=$([[ $card == z410 ]] && echo "$single_card_id" || echo "$dual_card_id")
        card_up "$name-altered" --card "$card" --alter-stored "$altered"
        cli "$name-altered" send --verify --port "$work/com1" "$work/$name.qcx"
        expect_status "$name-altered" 1
        expect_said "$name-altered" "$work/com1: verify failed: 1 setting differs on the card (sent -> on the card):"
        expect_said "$name-altered" "  [Utilities] Card ID"
        card_down
    done
}

case_keep_card_id() {
    files_of keep z410 "$single_card_id"
    # The card's own Card ID is the altered one; the file has the factory text.
    local mode
    for mode in keep plain; do
        card_up "keep-$mode" --card z410 --keep-sent
        cli "keep-$mode-seed" send --port "$work/com1" "$work/keep-altered.qcx"
        expect_status "keep-$mode-seed" 0
        if [[ $mode == keep ]]; then
            cli "keep-$mode" send --keep-card-id --port "$work/com1" "$work/keep.qcx"
        else
            cli "keep-$mode" send --port "$work/com1" "$work/keep.qcx"
        fi
        expect_status "keep-$mode" 0
        cli "keep-$mode-after" diff --port "$work/com1" - "$work/keep.qcx"
        card_down
        if [[ $mode == keep ]]; then
            expect_status "keep-$mode-after" 1
            [[ $(cat "$work/keep-$mode-after.out") == "[Utilities] Card ID: r410QRL -> Z410QRL" ]] ||
                fail "keep-$mode: the card lost its Card ID ($(cat "$work/keep-$mode-after.out"))"
        else
            expect_status "keep-$mode-after" 0
        fi
    done
}

case_ports() {
    open_pty_pair ports
    # Com 2 on a device server: shown as one, never asked (nothing listens there).
    configure 1 "$work/com1" "rfc2217://127.0.0.1:9" 1
    # Traced, where strace is installed: no device is opened.
    if command -v strace >/dev/null; then
        # (LeakSanitizer cannot run under a tracer: the untraced run below looks for leaks)
        "${own_env[@]}" ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" timeout -k 10 60 \
            strace -f -qq -e trace=open,openat,connect -o "$work/ports.trace" "$program" ports \
            >"$work/ports.out" 2>"$work/ports.err" || fail "ports: status $? ($(cat "$work/ports.err"))"
        # (a folder of links, such as /dev/serial/by-id, may be read)
        if grep -E '"/dev/(tty|pts/|serial/)[^"]*"|"'"$work"'/com1"' "$work/ports.trace" | grep -v -e ENOENT -e O_DIRECTORY; then
            fail "ports: opened a device"
        fi
        if grep -E 'connect\(.*AF_INET' "$work/ports.trace"; then fail "ports: asked the device server"; fi
    else
        echo "e2e: ports: strace is not installed; what it opens is not traced"
    fi
    cli ports ports
    expect_status ports 0
    grep -qxF "Com 1: $work/com1 (assigned in the settings): free to use" "$work/ports.out" ||
        fail "ports: Com 1 is not the pty ($(cat "$work/ports.out"))"
    grep -qxF "Com 2: rfc2217://127.0.0.1:9 (assigned in the settings): a device server's port; not checked (nothing is opened to list it)" "$work/ports.out" ||
        fail "ports: Com 2 is not shown as a device server's port ($(cat "$work/ports.out"))"
    cli ports-json ports --json
    expect_status ports-json 0
    [[ $(jq -r '.comPorts[0].device' "$work/ports-json.out") == "$work/com1" ]] || fail "ports-json: $(cat "$work/ports-json.out")"
    close_pty_pair
}

# journal_lines: the journal's lines without their time.
journal_lines() { cut -f 2- "$journal" 2>/dev/null || true; }

case_journal() {
    # The window's get, then the command line's send.
    run_with_card journal-window 1 "get;exit" --card z410 --exit-after-closes 1
    expect_box journal-window "QRL card configuration retrieved."
    [[ $(journal_lines) == "get	COM1	$work/com1	Z410QRL	$card_serial	11	-	done	QRL card configuration retrieved." ]] ||
        fail "journal-window: $(journal_lines)"
    files_of journal z410 "$single_card_id"
    # A restore is the factory defaults, from no file.
    journal_lines | grep -q "^restore	$work/com1	$work/com1	Z410QRL	$card_serial	11	-	done	" ||
        fail "journal-restore: $(journal_lines)"
    : >"$journal"
    card_up journal-cli --card z410
    # A file named as typed is recorded by its whole path.
    pushd "$work" >/dev/null
    cli journal-cli send --port "$work/com1" journal.qcx
    popd >/dev/null
    expect_status journal-cli 0
    cli journal-none send --port "$work/no-such-port" "$work/journal.qcx"
    expect_status journal-none 1
    card_down
    # The card's flash-write result ("journal Transferred.") is shown when it comes in
    # before the send has closed its line, which is a matter of timing on the day.
    local sent
    sent=$(journal_lines | head -n 1)
    [[ ${sent/journal Transferred. | /} == "send	$work/com1	$work/com1	Z410QRL	$card_serial	11	$work/journal.qcx	done	QRL card configuration sent." ]] ||
        fail "journal-cli: $(journal_lines)"
    journal_lines | sed -n 2p | grep -q "^send	$work/no-such-port	$work/no-such-port	-	-	-	$work/journal.qcx	failed	All Com ports" ||
        fail "journal-none: $(journal_lines)"

    # A send --verify that finds a setting changed is one line that says it failed, and
    # its read-back saves nothing.
    : >"$journal"
    card_up journal-verify --card z410 --alter-stored "$single_card_id"
    cli journal-verify send --verify --port "$work/com1" "$work/journal.qcx"
    expect_status journal-verify 1
    card_down
    [[ $(journal_lines | wc -l) -eq 1 ]] && journal_lines | grep -q "^send	$work/com1	$work/com1	Z410QRL	$card_serial	11	$work/journal.qcx	failed	.*QRL card configuration retrieved. | verify failed: 1 setting differs on the card$" ||
        fail "journal-verify: $(journal_lines)"

    # Bounded: a journal past its size is set aside once a line is added, and that line
    # is in it.
    head -c 1048576 /dev/zero | tr '\0' 'x' >"$journal"
    card_up journal-full --card z410
    cli journal-full get --port "$work/com1" "$work/full.qcx"
    expect_status journal-full 0
    card_down
    [[ ! -e $journal && $(tail -n 1 "$journal.1" | cut -f 2,8) == "get	$work/full.qcx" ]] ||
        fail "journal-full: $(ls "$work/state/qrl-panelsmith")"

    # A state folder that is a file: the transfers go on; the command line says so once,
    # the window shows no box for it.
    rm -rf "$work/state"
    printf 'not a folder' >"$work/state"
    run_with_card journal-blocked-window 1 "get;exit" --card z410 --exit-after-closes 1
    expect_box journal-blocked-window "QRL card configuration retrieved."
    expect_no_box journal-blocked-window "journal"
    card_up journal-blocked --card z410
    cli journal-blocked get --port "$work/com1" "$work/blocked.qcx"
    card_down
    expect_status journal-blocked 0
    [[ -s $work/blocked.qcx ]] || fail "journal-blocked: no file"
    [[ $(grep -c 'journal not written' "$work/journal-blocked.err") -eq 1 ]] ||
        fail "journal-blocked: $(cat "$work/journal-blocked.err")"
    expect_said journal-blocked "journal not written: $work/state/qrl-panelsmith/journal.log: Not a directory"
}

e2e_cases "$@"
