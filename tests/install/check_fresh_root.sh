#!/usr/bin/env bash
# The Debian package on a system that has nothing but what it asks for: a fresh root of
# this machine's Debian release, made by mmdebstrap from this machine's own package
# sources with the package installed by apt (its Depends must bring every library the
# program loads). There the program tells its version, writes a configuration file from
# its window (offscreen) and reads it back on the command line; then the package is
# purged and leaves none of its files behind.
#
# Where no fresh root can be made (not root, or the package sources out of reach), the
# test says why and is skipped (status 77); a root that is made but cannot take the
# package is a failure.
#
# usage: check_fresh_root.sh PACKAGE-DIR VERSION   (PACKAGE-DIR: where the package test built it)
set -euo pipefail
packages=${1:?usage: check_fresh_root.sh PACKAGE-DIR VERSION}
version=${2:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "fresh root: $*" >&2
    exit 1
}
skip() {
    echo "fresh root: skipped: $*"
    exit 77
}
[[ $(id -u) -eq 0 ]] || skip "making a root and changing into it needs the superuser"
command -v mmdebstrap >/dev/null || fail "mmdebstrap is not installed (scripts/install-deps installs it)"
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[[ -n $codename ]] || skip "this machine names no Debian release"

deb=$(ls "$packages"/qrl-panelsmith_"$version"-*_"$(dpkg --print-architecture)".deb 2>/dev/null) ||
    fail "no package in $packages (the package test builds it)"

# ----- the root, with the package and what it depends on -----
# No mirror is named: mmdebstrap takes this machine's package sources for its own release.
# The hook lets apt inside the root reach the package file outside it.
root=$work/root
if ! timeout 900 mmdebstrap --variant=apt --hook-dir=/usr/share/mmdebstrap/hooks/file-mirror-automount \
    --include="$deb" "$codename" "$root" >"$work/mmdebstrap.log" 2>&1; then
    if grep -qE 'Failed to fetch|Temporary failure resolving|Could not resolve|Could not connect|Unable to fetch|Release file .* is not valid' \
        "$work/mmdebstrap.log"; then
        skip "the package sources are out of reach: $(grep -m1 -E 'Failed to fetch|Temporary failure|Could not|Unable to fetch|Release file' "$work/mmdebstrap.log")"
    fi
    cat "$work/mmdebstrap.log" >&2
    fail "the package did not install into a fresh $codename root"
fi

# ----- the program there -----
in_root() {
    chroot "$root" env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 HOME=/root/home XDG_CONFIG_HOME=/root/home/.config \
        XDG_RUNTIME_DIR=/root/runtime XDG_STATE_HOME=/root/home/.local/state QT_QPA_PLATFORM=offscreen "$@"
}
mkdir -p "$root/root/home/.config/Ombrix" "$root/root/runtime"
chmod 700 "$root/root/runtime"
# Com ports that name paths that are not there: the window's start opens no device.
printf '[Ports]\nCOM1=/nonexistent/com1\nCOM2=/nonexistent/com2\n' >"$root/root/home/.config/Ombrix/Panelsmith.conf"
[[ $(in_root qrl-panelsmith --version) == "qrl-panelsmith $version" ]] || fail "--version says $(in_root qrl-panelsmith --version)"
in_root PANELSMITH_SCRIPT="save /root/home/made.qcx;exit" timeout 120 qrl-panelsmith >"$work/window.log" 2>&1 ||
    { cat "$work/window.log" >&2; fail "the window failed or hung"; }
[[ -s $root/root/home/made.qcx ]] || { cat "$work/window.log" >&2; fail "the window wrote no file"; }
in_root timeout 60 qrl-panelsmith show /root/home/made.qcx >"$work/show.out" 2>"$work/show.err" ||
    { cat "$work/show.err" >&2; fail "show failed"; }
grep -q '^\[' "$work/show.out" || fail "show printed no page: $(head -3 "$work/show.out")"

# ----- purged, nothing left -----
in_root dpkg-query -L qrl-panelsmith >"$work/files"
in_root apt-get purge -y qrl-panelsmith >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; fail "the purge failed"; }
left=()
while read -r path; do
    # Folders the package shares with others stay; its own files must go.
    [[ -e $root$path && ! -d $root$path ]] && left+=("$path")
done <"$work/files"
[[ ${#left[@]} -eq 0 ]] || fail "the purge left ${left[*]}"

echo "fresh root: $(basename "$deb") installed with its dependencies into a fresh $codename root, ran there, and purged cleanly"
