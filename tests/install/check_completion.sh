#!/usr/bin/env bash
# The bash completion offers what each place of the command line takes: the commands
# and options, the serial devices after --port (the by-id names first, then the USB,
# modem-class and built-in ports in natural order, then COM1 and COM2), and .qcx files
# and folders for FILE. On a device root and folder of its own, never the machine's.
#
# usage: check_completion.sh COMPLETION-FILE
set -euo pipefail
source "$(dirname "$0")/completion_lib.sh"
completion_begin "${1:?usage: check_completion.sh COMPLETION-FILE}"
dev=$work/dev

mkdir -p "$dev/serial/by-id" sub
for device in ttyUSB10 ttyUSB2 ttyUSB0 ttyACM0 ttyS1 ttyS0 tty1 console ttyAMA0 null; do : >"$dev/$device"; done
ln -s ../../ttyUSB2 "$dev/serial/by-id/usb-FTDI_FT232R_USB_UART_B2-if00-port0"
ln -s ../../ttyUSB0 "$dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0"
: >a.qcx
: >B.QCX
: >notes.txt
: >"with space.qcx"
byid=$dev/serial/by-id/usb-FTDI_FT232R_USB_UART
ports="$byid"_A1-if00-port0,"$byid"_B2-if00-port0,$dev/ttyUSB0,$dev/ttyUSB2,$dev/ttyUSB10,$dev/ttyACM0,$dev/ttyS0,$dev/ttyS1,COM1,COM2

# words (| between them, the last the one completed) -> what is offered, in order
# (","-separated); "~" before it: in any order.
cases=(
    "|                              -> ~get,send,restore,show,diff,ports,a.qcx,B.QCX,sub,with space.qcx"
    "-|                             -> ~--help,-h,--version,-V"
    "--v|                           -> --version"
    "re|                            -> restore"
    "a|                             -> a.qcx"
    "--||                           -> ~a.qcx,B.QCX,sub,with space.qcx"
    "a.qcx||                        -> "
    "get|-|                         -> ~--port,-p,--quiet,-q,--verbose,-v,--help,-h"
    "send|--p|                      -> --port"
    "restore|-|                     -> ~--port,-p,--quiet,-q,--verbose,-v,--help,-h"
    "send|-|                        -> ~--port,-p,--verify,--keep-card-id,--quiet,-q,--verbose,-v,--help,-h"
    "diff|-|                        -> ~--json,--port,-p,--quiet,-q,--verbose,-v,--help,-h"
    "ports|-|                       -> ~--json,--quiet,-q,--help,-h"
    "show|--q|                      -> --quiet"
    "show|--json||                  -> ~a.qcx,B.QCX,sub,with space.qcx"
    "diff|a.qcx||                   -> ~a.qcx,B.QCX,sub,with space.qcx"
    "diff|--port|COM1|-||           -> ~a.qcx,B.QCX,sub,with space.qcx"
    "diff|a.qcx|B.QCX||             -> "
    "diff|--port||                  -> $ports"
    "ports||                        -> "
    "send|--verify|a.qcx||          -> "
    "get||                          -> ~a.qcx,B.QCX,sub,with space.qcx"
    "send|s|                        -> sub"
    "get|--port||                   -> $ports"
    "get|-p||                       -> $ports"
    "get|-p|COM1||                  -> ~a.qcx,B.QCX,sub,with space.qcx"
    "send|--port|$dev/ttyU|         -> $dev/ttyUSB0,$dev/ttyUSB2,$dev/ttyUSB10"
    "restore|--port|C|              -> COM1,COM2"
    "get|--port=|                   -> $ports"
    "send|--port=$dev/serial/|      -> ${byid}_A1-if00-port0,${byid}_B2-if00-port0"
    "get|--port|COM1||              -> ~a.qcx,B.QCX,sub,with space.qcx"
    "get|--port=COM2||              -> ~a.qcx,B.QCX,sub,with space.qcx"
    "get|x.qcx||                    -> "
    "send|--|-|                     -> "
    "restore||                      -> "
)
failures=0
for row in "${cases[@]}"; do
    words=${row%%->*}
    words=${words%"${words##*[! ]}"}
    want=${row#*-> }
    IFS='|' read -r -a line <<<"$words"
    got=$(complete_line "${line[@]}" | paste -sd, -)
    if [[ $want == "~"* ]]; then
        want=$(tr , '\n' <<<"${want#\~}" | sort | paste -sd, -)
        got=$(tr , '\n' <<<"$got" | sort | paste -sd, -)
    fi
    if [[ $got != "$want" ]]; then
        echo "completion: 'qrl-panelsmith ${line[*]}' + TAB offers [$got], not [$want]" >&2
        failures=$((failures + 1))
    fi
done
((failures == 0)) || exit 1
echo "completion: ${#cases[@]} command lines complete as they should"
