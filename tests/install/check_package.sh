#!/usr/bin/env bash
# The Debian packages as a Debian maintainer checks them, built the Debian way from a copy
# of the source tree: dpkg-buildpackage makes the source package, the program's package
# and its debug symbols under a strict umask, and packs the same bytes again under
# another; every folder in the package is 0755; the debug symbols are the program's;
# lintian (pedantic) finds no tag on the .deb, the .dsc and the .changes but the ones
# named below with their reason; the program is hardened; and the version and release day
# stand alike everywhere they are shown or written, as the project gives them. The
# packages stay in PACKAGE-DIR for the tests that install or build them.
#
# usage: check_package.sh SOURCE-DIR PACKAGE-DIR VERSION RELEASE-DATE
set -euo pipefail
usage="usage: check_package.sh SOURCE-DIR PACKAGE-DIR VERSION RELEASE-DATE"
source_dir=${1:?$usage}
packages=${2:?$usage} version=${3:?$usage} day=${4:?$usage}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "package: $*" >&2
    exit 1
}
for tool in dpkg-buildpackage dpkg-source dpkg-deb dpkg-parsechangelog lintian hardening-check readelf; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps installs it)"
done
changelog=$source_dir/debian/changelog
full=$(dpkg-parsechangelog -l "$changelog" -S Version)
[[ ${full%-*} == "$version" ]] || fail "the changelog's top entry is $full, the project's version $version"
architecture=$(dpkg --print-architecture)

# ----- the tree, its source package and its binary packages -----
# The copy keeps a path of its own in the build folder from run to run, so that a
# compiler cache finds the last run's objects. It is the tree as it stands: what git
# tracks and what it would (a tree without git: all of it but the build folders).
rm -rf "$packages"
tree=$packages/qrl-panelsmith-$version
mkdir -p "$tree"
if git -C "$source_dir" rev-parse --show-toplevel >/dev/null 2>&1; then
    # (A tracked file removed from the tree is left out.)
    (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
        tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$tree"
else
    (cd "$source_dir" && tar --exclude='./build*' --exclude='./obj-*' -cf - .) | tar -xf - -C "$tree"
fi
# The upstream tarball beside it, as the source package's format wants it.
(cd "$packages" && tar --sort=name --owner=0 --group=0 --numeric-owner --mtime=@0 --exclude="${tree##*/}/debian" \
    -czf "qrl-panelsmith_$version.orig.tar.gz" "${tree##*/}")

# The upstream tarball is a release of its own: without debian/ it configures, every file
# its build and install rules name is in it, and none of them is the packaging's.
tar -xzf "$packages/qrl-panelsmith_$version.orig.tar.gz" -C "$work"
upstream=$work/qrl-panelsmith-$version
cmake -S "$upstream" -B "$work/upstream-build" -G Ninja -DPANELSMITH_BUILD_TESTS=OFF >"$work/upstream.log" 2>&1 &&
    cmake --build "$work/upstream-build" -- -n >>"$work/upstream.log" 2>&1 ||
    { cat "$work/upstream.log" >&2; fail "the upstream tarball does not configure and build by itself"; }
if grep -rlF "$upstream/debian" "$work/upstream-build" --include=build.ninja --include=cmake_install.cmake; then
    fail "the upstream tarball's build or install names the Debian packaging"
fi
rm -rf "$upstream" "$work/upstream-build"

# No test suite: the tests run where this check does. The time stamps are the changelog
# entry's, not the caller's.
build() {
    (cd "$tree" && umask "$1" && shift &&
        env -u SOURCE_DATE_EPOCH DEB_BUILD_OPTIONS="nocheck parallel=4" dpkg-buildpackage -us -uc "$@") \
        >"$work/build-$1.log" 2>&1 || { cat "$work/build-$1.log" >&2; fail "dpkg-buildpackage ${*:2} under umask $1 failed"; }
}
build 077
deb=$packages/qrl-panelsmith_${full}_$architecture.deb
dbgsym=$packages/qrl-panelsmith-dbgsym_${full}_$architecture.deb
changes=$packages/qrl-panelsmith_${full}_$architecture.changes
dsc=$packages/qrl-panelsmith_$full.dsc
for file in "$deb" "$dbgsym" "$changes" "$dsc"; do
    [[ -f $file ]] || fail "dpkg-buildpackage made no ${file##*/}: $(cd "$packages" && echo *.*)"
done

# ----- lintian, on the source package and the binary ones -----
# Tags that may stay, each with its reason; none today. (A tag the packages override, in
# debian/qrl-panelsmith.lintian-overrides and debian/source/lintian-overrides, says its
# reason there.)
allowed=()
grep -qF " ${dsc##*/}" "$changes" || fail "${changes##*/} does not carry the source package"
lintian --pedantic --display-info --fail-on error,warning --tag-display-limit 0 "$changes" >"$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log" >&2; fail "lintian found errors or warnings"; }
# A tag's line: "W: PACKAGE: TAG ..." or, for the source package, "W: PACKAGE source: TAG ...".
while read -r tag; do
    [[ " ${allowed[*]-} " == *" $tag "* ]] || { cat "$work/lintian.log" >&2; fail "lintian: $tag is not one of the tags let stand"; }
done < <(sed -nE 's/^[A-Z]: [^:]+: ([^ ]+).*/\1/p' "$work/lintian.log")

cp "$deb" "$work/first.deb"
# Packed again from the same build, under the usual umask.
build 022 -b -nc
cmp "$work/first.deb" "$deb" || fail "two packs of one build differ"

# ----- modes -----
modes=$(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" || $1 ~ /^-/ && $1 != "-rw-r--r--" && $1 != "-rwxr-xr-x" { print $1, $6 }')
[[ -z $modes ]] || fail "the package holds files of the builder's umask:
$modes"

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
# The program carries no debug information; the debug package holds it under its build id.
readelf -S "$program" | grep -q '\.debug_info' && fail "the packaged program is not stripped"
build_id=$(readelf -n "$program" | sed -n 's/^ *Build ID: //p')
[[ -n $build_id ]] || fail "the packaged program has no build id"
dpkg-deb -x "$dbgsym" "$work/dbgsym"
debug=$work/dbgsym/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
[[ -f $debug ]] || fail "the debug package holds no symbols for build id $build_id"
readelf -S "$debug" | grep -q '\.debug_info' || fail "the debug package's file holds no debug information"

# ----- one version -----
IFS=. read -r major minor revision <<<"$version"
same() { [[ $2 == "$3" ]] || fail "$1 says '$2', the project '$3'"; }
same "the package's Version" "$(dpkg-deb -f "$deb" Version)" "$full"
same "the program's --version" "$("$program" --version)" "qrl-panelsmith $version"
metainfo=$root/usr/share/metainfo/com.ombrix.Panelsmith.metainfo.xml
same "the AppStream release" "$(sed -n 's/.*<release version="\([^"]*\)" date="\([^"]*\)".*/\1 \2/p' "$metainfo")" "$version $day"
same "the manual page" "$(zcat "$root/usr/share/man/man1/qrl-panelsmith.1.gz" | sed -n 's/^\.TH [^ ]* 1 "\([^"]*\)" "\([^"]*\)".*/\1 \2/p')" \
    "$day QRL Panelsmith $version"
zcat "$root/usr/share/doc/qrl-panelsmith/changelog.Debian.gz" | cmp -s - "$changelog" ||
    fail "the package's changelog is not the repository's"
# Every time stamp is the changelog entry's.
epoch=$(dpkg-parsechangelog -l "$changelog" -S Timestamp)
stamps=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time | awk '{ print $4 "T" $5 }' | sort -u)
same "the packaged files' time" "$stamps" "$(date -u -d "@$epoch" +%FT%T)"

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

echo "package: ${deb##*/} with its debug symbols and source package, folders 0755 under umask 077, the same bytes packed twice, lintian and hardening-check content, version $full everywhere"
