#!/usr/bin/env bash
# One case of the guest's run (boot.sh, the fixture every guest.CASE needs): shows its
# log, and when it failed the output of its runs and its cards' transcripts (every file
# of the run whose name starts with the case's), and passes when the case did.
#
# usage: result.sh RUN CASE
set -uo pipefail
run=${1:?usage: result.sh RUN CASE} name=${2:?usage: result.sh RUN CASE}
share=$run/share
if [[ ! -f $share/cases/$name.status ]]; then
    echo "guest: the guest did not run the case $name (see guest.boot)"
    exit 1
fi
read -r outcome seconds <"$share/cases/$name.status"
cat "$share/cases/$name.log"
if [[ $outcome -ne 0 ]]; then
    for f in "$share/cases/$name"-* "$share/$name"-*; do
        [[ -s $f ]] || continue
        echo "---- ${f##*/}"
        tail -n 40 "$f"
    done
fi
echo "guest: $name: $([[ $outcome -eq 0 ]] && echo passed || echo failed) in $seconds s"
exit "$outcome"
