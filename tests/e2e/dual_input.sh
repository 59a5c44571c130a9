#!/usr/bin/env bash
# The real program with the dual-input card (CardType 2), driven by PANELSMITH_SCRIPT:
#   defaults: save the factory defaults as shown, switch to Input B and back, save again.
#             Both files must hold the worked example's header and the defaults as the
#             window builds them (first Input A's block, then both blocks).
#   v3:       a simulated Z411QRL-PX serves an image (version 3); the program retrieves it,
#             saves it, edits Input B, switches back to Input A and sends.
#   v2:       the same with a card of old firmware (version 2, 347 bytes).
# What is saved must be the image retrieved; what is sent, the image with the one edit.
#
# usage: dual_input.sh PATH-OF-qrl-panelsmith PATH-OF-cardsim
set -euo pipefail

# shellcheck source=lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/harness.sh"
e2e_begin card "$@"

# One run against the card: run_card NAME SCRIPT [cardsim options...]
run_card() {
    local name=$1 script=$2
    shift 2
    run_with_card "$name" 2 "$script" --card z411 --save-image "$work/$name.received" --exit-after-closes 2 "$@"
}

# Bytes as decimal numbers separated by single spaces.
bytes_of() {  # FILE [OFFSET [COUNT]]
    local args=(-An -tu1 -v -j "${2:-0}")
    [[ -n ${3:-} ]] && args+=(-N "$3")
    od "${args[@]}" "$1" | tr -s ' \n' '  ' | sed 's/^ //; s/ $//'
}
write_bytes() {  # FILE BYTE...
    local file=$1 byte
    shift
    : >"$file"
    for byte in "$@"; do printf "\\$(printf '%03o' "$byte")" >>"$file"; done
}
codes() {  # TEXT: its character codes
    local s=$1 i
    for ((i = 0; i < ${#s}; i++)); do printf '%d ' "'${s:i:1}"; done
}
text16() {  # TEXT: its 16-byte field
    local s=$1 i
    codes "$s"
    for ((i = ${#s}; i < 16; i++)); do printf '0 '; done
}

# The factory-default image of the dual-input card.
factory=(
    24 3 1 14 10 2 8 4 10 1 0 16 10 0 1 0
    33 17 1 17 33 0 5 0 23 14 10 2 8 4 10 1
    0 16 10 0 1 0 33 17 1 17 33 0 5 0 23 12
    12 12 12 1 1 1 1 0
    $(text16 "VIDEO SOURCE A") $(text16 "VIDEO SOURCE B")
    0 0 68 68 21 21 15 0 0 4 4 4 4 15 15 16
    16 16 16 17 0 0 1 0 0 6 17 0 0 1 0 0
    6 0 1 1 0 0 128 0 0 0 0 15 0 0 128 0
    0 0 0 15 0 0 30 30 30 30
    $(text16 "VIDEO ERROR") $(text16 "AUDIO ERROR") $(text16 "VIDEO ERROR") $(text16 "AUDIO ERROR")
    64 64 0 0 3 3 0 255 96 255 96 20 20 90 90 20
    20 20 20 20 20 30 30 0 90 0 90 36 36 41 41 21
    21 172 128 172 128 172 128 172 128 0 192 0 191 191 0 192
    0 0 0 192 0 191 191 0 192 0 0 0 192 0 191 191
    0 192 0 0 0 192 0 191 191 0 192 0 0 12 12 32
    64 32 64 32 64 32 64 32 64 32 64 0 1 1 0 0
    0 2 1
    $(text16 "Z411QRL-PX (A)") $(text16 "Z411QRL-PX (B)")
    0 0 255 255 255 255 0
)
[[ ${#factory[@]} -eq 348 ]] || fail "the factory table has ${#factory[@]} bytes"

# A block built from the window: the spare bits of the fault 2 conditions and of the
# status boxes clear, the region colours as custom colours of the same shades.
build_block() {  # ARRAY-NAME CONDITIONS CODES TRIPLES STATUS
    local -n image=$1
    local shades=(0 191 0 192 192 0 191 0 0 0 191 0 192 192 0 191 0 0) i
    image[$2]=3
    image[$5]=3
    image[$3]=216 image[$3+1]=192 image[$3+2]=216 image[$3+3]=192
    for ((i = 0; i < 18; i++)); do image[$4+i]=${shades[i]}; done
}
built_a=("${factory[@]}")
build_block built_a 131 243 251 343
built_both=("${built_a[@]}")
build_block built_both 139 247 269 345

# The header of a dual-input configuration file.
read -ra title <<<"$(codes "Ombrix QRL Panelsmith")"
header=(81 67 70 0 0 1 0 0 0 44 1 0 0 0 1 0 0 80 88 2 0 0 0 21 "${title[@]}" 3 0 0 0 4 49 46 49 54 0 0 1 96 0 0 0 0)
[[ ${#header[@]} -eq 62 ]] || fail "the header table has ${#header[@]} bytes"

expect_file() {  # NAME FILE IMAGE-BYTES...
    local name=$1 file=$2
    shift 2
    [[ -s $file ]] || fail "$name: $file was not written"
    local size
    size=$(stat -c %s "$file")
    [[ $size -eq 410 ]] || fail "$name: ${file##*/} has $size bytes, not 410"
    [[ $(bytes_of "$file" 0 62) == "${header[*]}" ]] ||
        fail "$name: ${file##*/} has another header: $(bytes_of "$file" 0 62)"
    [[ $(bytes_of "$file" 62) == "$*" ]] || fail "$name: ${file##*/} holds another image: $(bytes_of "$file" 62)"
}

# ---- The defaults through File > Save, and through the input switch.
configure 2 "$work/no-such-com1" "$work/no-such-port" 1
run_program defaults "save $work/defaults.qcx;input B;input A;save $work/both.qcx;exit"
if grep '^box: ' "$work/defaults.log"; then fail "defaults: unexpected message box"; fi
expect_file defaults "$work/defaults.qcx" "${built_a[@]}"
expect_file defaults "$work/both.qcx" "${built_both[@]}"

# ---- Version 3: retrieve, save, switch inputs and edit Input B, send.
served=("${built_both[@]}")
served[3]=5                                  # Input A's VITC window, vertical
served[25]=7                                 # Input B's VITC window, vertical
read -ra camera <<<"$(text16 "CAMERA TWO")"  # Input B's default SID message
for ((i = 0; i < 16; i++)); do served[72+i]=${camera[i]}; done
served[347]=1                                # S-Video
write_bytes "$work/served3" "${served[@]}"
sent=("${served[@]}")
sent[25]=9

script="get;save $work/SAVED.qcx;input B;slider VitcWindowY 9;input A;send;exit"
run_card v3 "${script/SAVED/v3}" --image "$work/served3"
expect_box v3 "QRL card configuration retrieved."
expect_box v3 "QRL card configuration sent."
expect_file v3 "$work/v3.qcx" "${served[@]}"
[[ $(bytes_of "$work/v3.received") == "${sent[*]}" ]] || fail "v3: the card received $(bytes_of "$work/v3.received")"

# ---- Version 2: the same with old firmware. The file holds version 3; the video input
# mode, which version 2 lacks, is saved as the window had it ("Composite").
old=("${served[@]:0:347}")
old[1]=2
write_bytes "$work/served2" "${old[@]}"
saved=("${old[@]}" 0)
saved[1]=3
sent=("${old[@]}")
sent[25]=9

run_card v2 "${script/SAVED/v2}" --image "$work/served2" --version 2
expect_box v2 "QRL card configuration was retrieved from a card with old firmware."
expect_box v2 "QRL card configuration retrieved."
expect_box v2 "QRL card configuration sent to card with old firmware."
expect_file v2 "$work/v2.qcx" "${saved[@]}"
[[ $(bytes_of "$work/v2.received") == "${sent[*]}" ]] || fail "v2: the card received $(bytes_of "$work/v2.received")"

echo "e2e: the dual-input card's defaults, retrieve, save, input switch and send passed"
