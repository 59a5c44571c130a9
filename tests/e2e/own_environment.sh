#!/usr/bin/env bash
# Whole-program runs started by a caller whose environment points elsewhere: its own
# settings (naming a serial port of its own), home, caches, a display platform, a script
# for the program and the sanitizers' options. The runs must pass as they do anywhere, and
# nothing of the caller's may be read, written or opened: every process of a run starts
# from the run's own environment (tests/e2e/lib/harness.sh).
#
# usage: own_environment.sh PATH-OF-qrl-panelsmith PATH-OF-cardsim
set -euo pipefail

# shellcheck source=lib/harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib/harness.sh"
e2e_begin card "$@"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The caller's world. Its settings name its own port, a file that must never be opened,
# with a speed the program would write back on start-up (so a read would show as a write).
caller=$work/caller
mkdir -p "$caller/home/.config/Ombrix" "$caller/config/Ombrix" "$caller/cache" "$caller/runtime" "$caller/tmp"
for conf in "$caller/home/.config/Ombrix/Panelsmith.conf" "$caller/config/Ombrix/Panelsmith.conf"; do
    printf '[Ports]\nCOM1=%s\nCOM2=%s\n[File]\nSpeed=1\nCardType=2\n' "$caller/port" "$caller/port" >"$conf"
done
printf 'a port of the caller\n' >"$caller/port"
# What the caller's files hold; then everything of the caller's seems last used two days
# ago, so that any later read updates its access time (where the file system keeps
# access times at all).
contents() { (cd "$caller" && find . -path ./tmp -prune -o -type f -exec md5sum {} + | sort); }
# Every path with its modification time, and each file's size and access time (a folder's
# access time moves whenever it is listed, this listing included).
times() {
    find "$caller" -path "$caller/tmp" -prune -o -type d -printf '%P/ %T@\n' -o -printf '%P %s %T@ %A@\n' | sort
}
before_contents=$(contents)
find "$caller" -exec touch -h -d '2 days ago' {} +
before_times=$(times)

# Whether access times show reads here (not on a file system mounted noatime).
canary=$work/canary
printf 'x\n' >"$canary"
touch -d '2 days ago' "$canary"
was=$(stat -c %X "$canary")
cat "$canary" >/dev/null
atimes=no
[[ $(stat -c %X "$canary") != "$was" ]] && atimes=yes

# The scripts run in the caller's environment, their folders inside this run's (TMPDIR).
hostile() {
    env HOME="$caller/home" XDG_CONFIG_HOME="$caller/config" XDG_CACHE_HOME="$caller/cache" \
        XDG_RUNTIME_DIR="$caller/runtime" TMPDIR="$caller/tmp" QT_QPA_PLATFORM=xcb DISPLAY=:99 \
        WAYLAND_DISPLAY=wayland-9 PANELSMITH_SCRIPT="save $caller/hostile.qcx;exit" \
        PANELSMITH_EXIT_AFTER_START=1 "$@"
}
# A run with the card (the harness), one started by a script's own line, and one that
# shares only the harness's pty pair.
hostile bash "$here/retrieve_send.sh" "$program" "$cardsim" >"$work/retrieve_send.log" 2>&1 ||
    fail "retrieve_send failed in the caller's environment"
hostile bash "$here/save_full_disk.sh" "$program" "$cardsim" >"$work/save_full_disk.log" 2>&1 ||
    fail "save_full_disk failed in the caller's environment"
hostile bash "$here/link_faults.sh" "$program" "$cardsim" lost_in_handshake >"$work/link_faults.log" 2>&1 ||
    fail "link_faults lost_in_handshake failed in the caller's environment"

after_times=$(times)
after_contents=$(contents)
if [[ $atimes == no ]]; then
    # Without access times only writes, new files and removals can show.
    before_times=$(sed -E 's/^(.* [0-9]+ [0-9.]+) [0-9.]+$/\1/' <<<"$before_times")
    after_times=$(sed -E 's/^(.* [0-9]+ [0-9.]+) [0-9.]+$/\1/' <<<"$after_times")
fi
[[ $before_times == "$after_times" && $before_contents == "$after_contents" ]] || fail "the caller's files were touched:
$(diff <(echo "$before_times"; echo "$before_contents") <(echo "$after_times"; echo "$after_contents"))"
echo "e2e: runs in a caller's environment kept to their own (access times checked: $atimes)"
