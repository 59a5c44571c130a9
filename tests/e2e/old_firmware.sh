#!/usr/bin/env bash
# The real program against a simulated single-input card with old firmware (setup
# format 10, 191 bytes) over a pty pair, driven by PANELSMITH_SCRIPT:
#   send10:    a send answered with version 10 goes out in format 10 with its notice.
#   clamp10:   a video invalid duration of 45 frames goes out as 30; the notice follows
#              and the window shows 30 (read back from a file saved afterwards).
#   clamp11:   the same duration sent to current firmware goes out whole, no notice.
#   retrieveN: with the layout of card type N shown, an edited format-10 image is
#              retrieved (with the old-firmware notice) and sent back to a card that
#              answers 10: byte for byte what was retrieved.
#   bare10:    a bare 191-byte image opens and saves as the newest (format-11) file.
#   bare11:    a bare 191-byte file of version 11 opens through its first 143 bytes.
#
# usage: old_firmware.sh PATH-OF-qrl-panelsmith PATH-OF-cardsim
set -euo pipefail

program=${1:?usage: old_firmware.sh PROGRAM CARDSIM}
cardsim=${2:?usage: old_firmware.sh PROGRAM CARDSIM}
command -v socat >/dev/null || { echo "e2e: socat is not installed" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "e2e: $*" >&2
    for f in "$work"/*.log "$work"/*.transcript; do
        [[ -e $f ]] || continue
        echo "---- ${f##*/}" >&2
        cat "$f" >&2
    done
    exit 1
}

export QT_QPA_PLATFORM=offscreen
export XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME/Ombrix"

configure() {
    cat >"$XDG_CONFIG_HOME/Ombrix/Panelsmith.conf" <<CONF
[Ports]
COM1=$work/com1
COM2=$work/no-such-port
[File]
Comm=1
CardType=$1
CONF
}

# One run with the card: run NAME CARDTYPE CLOSES SCRIPT [cardsim options...]
run() {
    local name=$1 cardType=$2 closes=$3 script=$4
    shift 4
    rm -f "$work/card" "$work/com1"
    socat pty,raw,echo=0,link="$work/card" pty,raw,echo=0,link="$work/com1" 2>"$work/$name.socat.log" &
    local socat_pid=$!
    pids+=("$socat_pid")
    for _ in $(seq 100); do
        [[ -e $work/card && -e $work/com1 ]] && break
        sleep 0.05
    done
    [[ -e $work/card && -e $work/com1 ]] || fail "$name: socat made no pty pair"
    # Hold the program's end open, so that its probes closing the port hang nothing up.
    exec 3<>"$work/com1"
    configure "$cardType"

    "$cardsim" "$work/card" --card z410 --transcript "$work/$name.transcript" \
        --save-image "$work/$name.received" --exit-after-closes "$closes" "$@" &
    local card_pid=$!
    pids+=("$card_pid")

    local status=0
    PANELSMITH_SCRIPT="$script" timeout 120 "$program" >"$work/$name.log" 2>&1 || status=$?
    grep -q '^script: ' "$work/$name.log" || fail "$name: the program did not run its script"
    [[ $status -eq 0 ]] || fail "$name: the program failed or hung (status $status)"
    timeout 10 tail --pid="$card_pid" -f /dev/null || fail "$name: the card is still waiting"
    wait "$card_pid" || fail "$name: the card ended with status $?"
    exec 3>&-
    kill "$socat_pid" 2>/dev/null || true
}

# One run without a card: run_files NAME SCRIPT; only Open's question may be asked.
run_files() {
    local name=$1 script=$2
    configure 1
    PANELSMITH_SCRIPT="$script" timeout 60 "$program" >"$work/$name.log" 2>&1 || fail "$name: the program failed or hung"
    if grep '^box: ' "$work/$name.log" | grep -qv 'Any unsaved changes will be lost.  Proceed?'; then
        fail "$name: unexpected message box"
    fi
}

# Message boxes are logged with their lines joined by " | ".
expect_box() {
    grep -qF "box: $2" "$work/$1.log" || fail "$1: no box \"$2\""
}
expect_no_box() {
    if grep -qF "box: $2" "$work/$1.log"; then fail "$1: unexpected box \"$2\""; fi
}

sent_old='QRL card configuration sent to card with old firmware.  Controls | that are not supported'
retrieved_old='QRL card configuration was retrieved from a card with old firmware.'
limited='The Video Invalid Duration control is limited to a maximum of 30 frames'

# byte FILE OFFSET: the unsigned byte at OFFSET.
byte() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
# set_byte FILE OFFSET VALUE
set_byte() { printf "$(printf '\\%03o' "$3")" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }

# The image of a single-input configuration file starts at offset 62.
file_image=62
check_qcx() {
    local file=$1
    [[ -s $file ]] || fail "${file##*/} was not written"
    [[ $(head -c 3 "$file") == QCF ]] || fail "${file##*/} does not start with QCF"
    [[ $(stat -c %s "$file") -eq 205 ]] || fail "${file##*/} is not the 205 bytes of a format-11 file"
    [[ $(byte "$file" $((file_image + 1))) -eq 11 ]] || fail "${file##*/} does not hold a format-11 image"
}

# ---- Sends ----

run send10 1 1 "send;exit" --version 10
expect_box send10 "$sent_old"
expect_no_box send10 "$limited"
image=$work/send10.received
[[ -s $image ]] || fail "send10: the card received no image"
[[ $(stat -c %s "$image") -eq 191 ]] || fail "send10: the image has $(stat -c %s "$image") bytes, not 191"
[[ $(byte "$image" 0) -eq 24 && $(byte "$image" 1) -eq 10 ]] || fail "send10: the image does not start 24 10"
grep -q '\[22\]' "$work/send10.transcript" || fail "send10: the program did not announce its image"

run clamp10 1 1 "slider 61 45;send;save $work/clamped.qcx;exit" --version 10
expect_box clamp10 "$sent_old"
expect_box clamp10 "$limited"
[[ $(byte "$work/clamp10.received" 190) -eq 30 ]] || fail "clamp10: the video invalid duration went out as $(byte "$work/clamp10.received" 190)"
check_qcx "$work/clamped.qcx"
# Format 11 holds the video invalid duration in bits 3-0 of element 140 and 7-2 of 141.
high=$(byte "$work/clamped.qcx" $((file_image + 140)))
low=$(byte "$work/clamped.qcx" $((file_image + 141)))
[[ $(( ((high & 15) << 6) | (low >> 2) )) -eq 30 ]] || fail "clamp10: the window does not show 30 frames after the send"

run clamp11 1 1 "slider 61 45;send;exit" --version 11
expect_box clamp11 "QRL card configuration sent."
expect_no_box clamp11 "$limited"
[[ $(stat -c %s "$work/clamp11.received") -eq 143 ]] || fail "clamp11: the image is not format 11"

# ---- Retrieves ----

# The card serves an image of its own: the first one sent, with a peak output level of
# 20 dBu on channels 1 and 2 and a video invalid duration of 25 frames.
served=$work/served
cp "$image" "$served"
set_byte "$served" 3 20
set_byte "$served" 190 25
for cardType in 1 2; do
    name=retrieve$cardType
    run "$name" "$cardType" 2 "get;send;exit" --image "$served" --version 10
    expect_box "$name" "$retrieved_old"
    expect_box "$name" "QRL card configuration retrieved."
    expect_box "$name" "$sent_old"
    grep -q '\[24 10 ' "$work/$name.transcript" || fail "$name: the card did not serve its format-10 image"
    cmp -s "$served" "$work/$name.received" || fail "$name: the image sent back differs from the one retrieved"
done

# ---- Bare images ----

cp "$served" "$work/bare10.qcx"
run_files bare10 "open $work/bare10.qcx;save $work/bare10-saved.qcx;exit"
check_qcx "$work/bare10-saved.qcx"
# Format 11 holds the peak output level minus 8 in bit 0 of element 2 and 7-4 of 3.
high=$(byte "$work/bare10-saved.qcx" $((file_image + 2)))
low=$(byte "$work/bare10-saved.qcx" $((file_image + 3)))
[[ $(( ((high & 1) << 4) | (low >> 4) )) -eq 12 ]] || fail "bare10: the opened image did not reach the window"

# The saved format-11 image padded to 191 bytes: it shows through its first 143 bytes,
# and saving gives them back.
tail -c 143 "$work/bare10-saved.qcx" >"$work/format11"
{ cat "$work/format11"; head -c 48 /dev/zero; } >"$work/bare11.qcx"
run_files bare11 "open $work/bare11.qcx;save $work/bare11-saved.qcx;exit"
check_qcx "$work/bare11-saved.qcx"
tail -c 143 "$work/bare11-saved.qcx" | cmp -s - "$work/format11" || fail "bare11: the saved image differs from the first 143 bytes"

echo "e2e: old firmware (format 10) over a pty pair passed"
