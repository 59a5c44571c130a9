#!/usr/bin/env bash
# The Debian package as a Debian maintainer checks it: packed twice from the build it is
# the same bytes; lintian (pedantic) finds no error and no warning, and no other tag
# than the ones named below with their reason; the program in it is hardened; and the
# version stands alike everywhere it is shown or written, as the changelog's top entry,
# the one place it is kept, gives it.
#
# usage: check_package.sh CPACK BUILD-DIR CHANGELOG
set -euo pipefail
cpack=${1:?usage: check_package.sh CPACK BUILD-DIR CHANGELOG}
build=${2:?} changelog=${3:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "package: $*" >&2
    exit 1
}
for tool in lintian hardening-check dpkg-deb dpkg-parsechangelog; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps installs it)"
done

# ----- two packs, one package -----
pack() {
    "$cpack" -G DEB -B "$work/$1" --config "$build/CPackConfig.cmake" >"$work/$1.log" 2>&1 ||
        { cat "$work/$1.log" >&2; fail "cpack failed"; }
    ls "$work/$1"/*.deb
}
deb=$(pack first)
again=$(pack second)
[[ ${deb##*/} == "${again##*/}" ]] || fail "two packs are named ${deb##*/} and ${again##*/}"
cmp "$deb" "$again" || fail "two packs of one build differ"

# ----- lintian -----
# Tags that may stay, each with its reason; none today. (A tag the package overrides, in
# /usr/share/lintian/overrides/qrl-panelsmith, says its reason there.)
allowed=()
lintian --pedantic --display-info --fail-on error,warning --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian found errors or warnings"; }
while read -r severity _ tag _; do
    [[ $severity == [A-Z]: ]] || continue
    [[ " ${allowed[*]-} " == *" $tag "* ]] || { cat "$work/lintian.log" >&2; fail "lintian: $tag is not one of the tags let stand"; }
done <"$work/lintian.log"

# ----- what is in it -----
root=$work/root
dpkg-deb -x "$deb" "$root"
program=$root/usr/bin/qrl-panelsmith
# Control-flow protection is asked of the compiler, but the program can be marked for it
# only where the C library's start files are too, which Debian 12's are not.
hardening-check --nocfprotection "$program" >"$work/hardening.log" 2>&1 || { cat "$work/hardening.log" >&2; fail "the program is not hardened"; }
for feature in "Position Independent Executable: yes" "Stack protected: yes" "Fortify Source functions: yes" \
    "Read-only relocations: yes" "Immediate binding: yes"; do
    grep -qF "$feature" "$work/hardening.log" || { cat "$work/hardening.log" >&2; fail "hardening-check: not '$feature'"; }
done

# ----- one version -----
full=$(dpkg-parsechangelog -l "$changelog" -S Version)
version=${full%-*}
day=$(date -u -d "$(dpkg-parsechangelog -l "$changelog" -S Date)" +%F)
IFS=. read -r major minor revision <<<"$version"
same() { [[ $2 == "$3" ]] || fail "$1 says '$2', the changelog '$3'"; }
same "the package's Version" "$(dpkg-deb -f "$deb" Version)" "$full"
same "the package's file name" "${deb##*/}" "qrl-panelsmith_${full}_$(dpkg-deb -f "$deb" Architecture).deb"
same "the program's --version" "$("$program" --version)" "qrl-panelsmith $version"
metainfo=$root/usr/share/metainfo/com.ombrix.Panelsmith.metainfo.xml
same "the AppStream release" "$(sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' "$metainfo")" "$version $day"
same "the manual page" "$(zcat "$root/usr/share/man/man1/qrl-panelsmith.1.gz" | sed -n 's/^\.TH [^ ]* 1 "\([^"]*\)" "\([^"]*\)".*/\1 \2/p')" \
    "$day QRL Panelsmith $version"
zcat "$root/usr/share/doc/qrl-panelsmith/changelog.Debian.gz" | cmp -s - "$changelog" ||
    fail "the package's changelog is not the repository's"

# The window's About box and the version record of a file it writes, from the program
# in the package, in a home of its own whose Com ports name paths that are not there.
home=$work/home
mkdir -p "$home/.config/Ombrix" "$work/runtime"
chmod 700 "$work/runtime"
printf '[Ports]\nCOM1=%s\nCOM2=%s\n' "$work/no-com1" "$work/no-com2" >"$home/.config/Ombrix/Panelsmith.conf"
env -i PATH="$PATH" LC_ALL=C.UTF-8 HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$work/runtime" \
    QT_QPA_PLATFORM=offscreen PANELSMITH_SCRIPT="about;save $work/written.qcx;exit" \
    timeout 60 "$program" >"$work/run.log" 2>&1 || { cat "$work/run.log" >&2; fail "the packaged program failed or hung"; }
about=$(sed -n 's/^about: //p' "$work/run.log")
[[ $about == *"(Release $version)"* ]] || { cat "$work/run.log" >&2; fail "the About box says '$about'"; }
# The version record ends the file's record area (big-endian lengths): type 3, the
# text's length, the text: major, a point, minor and revision run together.
bytes() { od -An -tu1 -v -j "$1" -N "$2" "$work/written.qcx" | tr -s ' \n' ' '; }
read -r a b c d <<<"$(bytes 6 4)"
end=$((10 + ((a << 24) | (b << 16) | (c << 8) | d)))
record_text=
for ((length = 1; length <= 32; length++)); do
    read -r type a b c d <<<"$(bytes $((end - length - 5)) 5)"
    if [[ $type == 3 && $(((a << 24) | (b << 16) | (c << 8) | d)) == "$length" ]]; then
        record_text=$(dd if="$work/written.qcx" bs=1 skip=$((end - length)) count="$length" status=none)
        break
    fi
done
same "the written file's version record" "$record_text" "$major.$minor$revision"

echo "package: ${deb##*/}, the same bytes twice, lintian and hardening-check content, version $full everywhere"
