#!/usr/bin/env bash
# The real program against a simulated single-input card with old firmware (setup
# format 10, 191 bytes) over a pty pair, driven by PANELSMITH_SCRIPT:
#   send10:    a send answered with version 10 goes out in format 10 with its notice.
#   clamp10:   a video invalid duration of 45 frames goes out as 30; the notice follows
#              and the window shows 30 (read back from a file saved afterwards).
#   clamp11:   the same duration sent to current firmware goes out whole, no notice.
#   retrieveN: with the layout of card type N shown, an edited format-10 image is
#              retrieved (with the old-firmware notice) and sent back to a card that
#              answers 10: byte for byte what was retrieved, the bytes no control
#              stands for included.
#   bare10:    a bare 191-byte image opens and saves as the newest (format-11) file.
#   bare11:    a bare 191-byte file of version 11 opens through its first 143 bytes.
#
# usage: old_firmware.sh PATH-OF-qrl-panelsmith PATH-OF-cardsim
set -euo pipefail

# shellcheck source=lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/harness.sh"
e2e_begin card "$@"

# One run with the card: run NAME CARDTYPE CLOSES SCRIPT [cardsim options...]
run() {
    local name=$1 cardType=$2 closes=$3 script=$4
    shift 4
    run_with_card "$name" "$cardType" "$script" --card z410 --save-image "$work/$name.received" \
        --exit-after-closes "$closes" "$@"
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

run clamp10 1 1 "slider VideoInvalidDuration 45;send;save $work/clamped.qcx;exit" --version 10
expect_box clamp10 "$sent_old"
expect_box clamp10 "$limited"
[[ $(byte "$work/clamp10.received" 190) -eq 30 ]] || fail "clamp10: the video invalid duration went out as $(byte "$work/clamp10.received" 190)"
check_qcx "$work/clamped.qcx"
# Format 11 holds the video invalid duration in bits 3-0 of element 140 and 7-2 of 141.
high=$(byte "$work/clamped.qcx" $((file_image + 140)))
low=$(byte "$work/clamped.qcx" $((file_image + 141)))
[[ $(( ((high & 15) << 6) | (low >> 2) )) -eq 30 ]] || fail "clamp10: the window does not show 30 frames after the send"

run clamp11 1 1 "slider VideoInvalidDuration 45;send;exit" --version 11
expect_box clamp11 "QRL card configuration sent."
expect_no_box clamp11 "$limited"
[[ $(stat -c %s "$work/clamp11.received") -eq 143 ]] || fail "clamp11: the image is not format 11"

# ---- Retrieves ----

# The card serves an image of its own: the first one sent, with a peak output level of
# 20 dBu on channels 1 and 2, a video invalid duration of 25 frames, and bytes of its
# own in elements no control stands for, which must come back as they went.
served=$work/served
cp "$image" "$served"
set_byte "$served" 3 20
set_byte "$served" 190 25
set_byte "$served" 34 52
set_byte "$served" 175 117
set_byte "$served" 189 137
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

# Without a card, the layout of card type 1.
configure 1 "$work/com1" "$work/no-such-port" 1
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
