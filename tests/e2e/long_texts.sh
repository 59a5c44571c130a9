#!/usr/bin/env bash
# The real program against a simulated single-input card with old firmware over a pty
# pair: the card's image (format 10) holds four texts of 16 characters.
#   long11: retrieved, sent to a card that takes format 11, then saved: the card and
#           the file get each text's first 15 characters, and each road says so once.
#   long10: retrieved and sent back to a card that takes format 10: all 16 go back.
#
# usage: long_texts.sh PATH-OF-qrl-panelsmith PATH-OF-cardsim
set -euo pipefail

# shellcheck source=lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/harness.sh"
e2e_begin card "$@"

# One run with the card: run NAME CLOSES SCRIPT [cardsim options...]
run() {
    local name=$1 closes=$2 script=$3
    shift 3
    run_with_card "$name" 1 "$script" --card z410 --save-image "$work/$name.received" \
        --exit-after-closes "$closes" "$@"
}

# byte FILE OFFSET: the unsigned byte at OFFSET.
byte() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }

# packed_text FILE OFFSET BIT: the packed text (15 places of 7 bits, code - 32) whose
# first bit is bit BIT of the byte at OFFSET, as the window reads it.
packed_text() {
    local file=$1 offset=$2 bit=$3 bits="" b i place code text=""
    for b in $(od -An -tu1 -j "$offset" -N 15 "$file"); do
        for ((i = 7; i >= 0; i--)); do bits+=$(((b >> i) & 1)); done
    done
    bits=${bits:$((7 - bit))}
    for ((place = 0; place < 15; place++)); do
        code=$((2#${bits:place*7:7} + 32))
        ((code <= 126)) && text+=$(printf "\\$(printf '%03o' "$code")")
    done
    printf '%s' "$text"
}

# The four texts: name, 16 characters, format-10 element, format-11 element and bit.
texts=(
    "Fault 1 message|FAULT-ONE-ABCDEF|99|81|7"
    "Fault 2 message|FAULT-TWO-ABCDEF|115|94|6"
    "card ID|CARD-IDENT-12345|134|109|6"
    "default SID message|SID-MESSAGE-4567|150|122|5"
)

# check11 NAME FILE START: the format-11 image at offset START of FILE holds the first
# 15 characters of each text.
check11() {
    local name=$1 file=$2 start=$3 row label text e10 e11 bit got
    for row in "${texts[@]}"; do
        IFS='|' read -r label text e10 e11 bit <<<"$row"
        got=$(packed_text "$file" $((start + e11)) "$bit")
        [[ $got == "${text:0:15}" ]] || fail "$name: the $label is '$got', not '${text:0:15}'"
    done
}

# A format-10 image of the program's own (the card saves what a first send gives it),
# with the four texts filling their 16 elements.
run first10 1 "send;exit" --version 10
served=$work/served
cp "$work/first10.received" "$served"
[[ $(stat -c %s "$served") -eq 191 ]] || fail "first10: the card did not receive a format-10 image"
for row in "${texts[@]}"; do
    IFS='|' read -r _ text e10 _ _ <<<"$row"
    printf '%s' "$text" | dd of="$served" bs=1 seek="$e10" conv=notrunc status=none
done

whole='as their first 15 characters (the window still shows them whole):'
shortened="This card's setup format holds at most 15 characters a text.  These texts were sent $whole"
saved="The configuration file holds at most 15 characters a text.  These texts were saved $whole"
names='Fault message, Fault 1 Conditions | Fault message, Fault 2 Conditions | Card ID, Utilities | Default SID message, SID Settings'

run long11 2 "get;send;save $work/long.qcx;exit" --image "$served" --version 11
expect_box long11 "QRL card configuration retrieved."
expect_box long11 "QRL card configuration sent."
expect_whole_box long11 "$shortened |  | $names"
expect_whole_box long11 "$saved |  | $names"
[[ $(grep -c 'first 15 characters' "$work/long11.log") -eq 2 ]] || fail "long11: not one notice for each road"
[[ $(stat -c %s "$work/long11.received") -eq 143 ]] || fail "long11: the card did not receive a format-11 image"
check11 long11 "$work/long11.received" 0
# The image of a single-input configuration file starts at offset 62.
[[ $(stat -c %s "$work/long.qcx") -eq 205 ]] || fail "long11: the file is not a format-11 file"
check11 long11 "$work/long.qcx" 62

run long10 2 "get;send;exit" --image "$served" --version 10
expect_no_box long10 "first 15 characters"
cmp -s "$served" "$work/long10.received" || fail "long10: the image sent back differs from the one retrieved"

echo "e2e: 16-character texts over a pty pair passed"
