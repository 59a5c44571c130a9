#!/usr/bin/env bash
# The package built as Debian's builders build it, tests and all: a clean root of this
# machine's Debian release with nothing but the build-essential set (mmdebstrap's buildd
# variant, from this machine's own package sources) and what the source package's
# Build-Depends bring (apt-get build-dep); there the source package the `package` test
# made is unpacked and built with dpkg-buildpackage by a user that is not root, in a
# network that has only loopback (as sbuild's unshare mode builds), with the machine's
# /proc and device nodes bound in (as schroot mounts them), and no /sys, which a builder's
# root need not have. The build runs the package's own test run (debian/rules), so a test
# that needs what a builder has not got (a font, a name server, a /dev/null no other
# process holds, /sys) fails here.
#
# Where no such root can be made (not root, no namespaces of our own, or
# the package sources out of reach) the test says why and is skipped (status 77); a root
# that is made but cannot build the package, or a test that fails there, is a failure.
#
# usage: check_clean_build.sh PACKAGE-DIR VERSION   (PACKAGE-DIR: where the package test built it)
# JOBS (default: all cores) sets the build's parallel=.
set -euo pipefail
packages=${1:?usage: check_clean_build.sh PACKAGE-DIR VERSION}
version=${2:?}
# The root is large (about 2 GB with the build); /tmp may be a small tmpfs.
work=$(mktemp -d -p "${TMPDIR:-/var/tmp}" panelsmith-clean-build.XXXXXX)
trap 'rm -rf --one-file-system "$work"' EXIT
fail() {
    echo "clean build: $*" >&2
    exit 1
}
skip() {
    echo "clean build: skipped: $*"
    exit 77
}
# The builder's user, as sbuild makes one: not root, no home.
readonly kBuilderId=1000
readonly kSourceReachError='Failed to fetch|Temporary failure resolving|Could not resolve|Could not connect|Unable to fetch|Release file .* is not valid'

[[ $(id -u) -eq 0 ]] || skip "making a root and changing into it needs the superuser"
unshare --mount --net --propagation private true 2>"$work/unshare.log" ||
    skip "no mount and network namespace of our own here: $(cat "$work/unshare.log")"
for tool in mmdebstrap ip; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps --tests installs it)"
done
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[[ -n $codename ]] || skip "this machine names no Debian release"

dsc=$(ls "$packages"/qrl-panelsmith_"$version"-*.dsc 2>/dev/null) || fail "no source package in $packages (the package test makes it)"
full=$(sed -n 's/^Version: //p' "$dsc")
sources=("$dsc")
while read -r _ _ file; do sources+=("$packages/$file"); done < <(sed -n '/^Files:/,/^[^ ]/{/^ /p}' "$dsc")

# ----- the root: build-essential, then the source package's Build-Depends -----
# No mirror is named: mmdebstrap takes this machine's package sources for its own release.
root=$work/root
if ! timeout 1800 mmdebstrap --variant=buildd \
    --customize-hook='mkdir -p "$1/build"' \
    --customize-hook="copy-in ${sources[*]} /build" \
    --customize-hook="chroot \"\$1\" env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y --no-install-recommends /build/${dsc##*/}" \
    "$codename" "$root" >"$work/mmdebstrap.log" 2>&1; then
    if grep -qE "$kSourceReachError" "$work/mmdebstrap.log"; then
        skip "the package sources are out of reach: $(grep -m1 -E "$kSourceReachError" "$work/mmdebstrap.log")"
    fi
    cat "$work/mmdebstrap.log" >&2
    fail "no $codename root with the Build-Depends of ${dsc##*/} could be made"
fi
echo "builder:x:$kBuilderId:$kBuilderId:builder:/nonexistent:/bin/sh" >>"$root/etc/passwd"
echo "builder:x:$kBuilderId:" >>"$root/etc/group"
chown -R "$kBuilderId:$kBuilderId" "$root/build"

# ----- the build, as the builder, with loopback alone -----
# Everything mounted here is the namespace's own and goes with it: the machine's /proc,
# the machine's own device nodes bound into a /dev of the root's own (as schroot and
# sbuild's unshare mode bind them), a pty instance and /dev/shm. The build reads
# /dev/null, as sbuild's builds do.
jobs=${JOBS:-$(nproc)}
status=0
# shellcheck disable=SC2016
unshare --mount --net --propagation private bash -c '
    set -e
    root=$1 builder=$2 jobs=$3 dsc=$4
    ip link set lo up
    mount --rbind /proc "$root/proc"
    mount -t tmpfs -o mode=0755 tmpfs "$root/dev"
    for node in null zero full random urandom tty; do
        touch "$root/dev/$node"
        mount --bind "/dev/$node" "$root/dev/$node"
    done
    mkdir "$root/dev/pts" "$root/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
    ln -s pts/ptmx "$root/dev/ptmx"
    ln -s /proc/self/fd "$root/dev/fd"
    ln -s fd/0 "$root/dev/stdin"
    ln -s fd/1 "$root/dev/stdout"
    ln -s fd/2 "$root/dev/stderr"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    exec chroot "$root" setpriv --reuid="$builder" --regid="$builder" --clear-groups \
        env -i PATH=/usr/local/bin:/usr/bin:/bin HOME=/nonexistent LC_ALL=C.UTF-8 \
        DEB_BUILD_OPTIONS="parallel=$jobs" sh -c "cd /build && dpkg-source -x \"\$1\" tree && cd tree &&
            dpkg-buildpackage -us -uc -b" sh "$dsc"' \
    sh "$root" "$kBuilderId" "$jobs" "${dsc##*/}" </dev/null >"$work/build.log" 2>&1 || status=$?
if [[ $status -ne 0 ]]; then
    # The test run's failures with what each said, where it got that far, else the
    # build's end.
    if grep -q 'tests failed out of' "$work/build.log"; then
        awk '/\*\*\*(Failed|Timeout|Exception)/ { said = 1 } / Start +[0-9]+: |Test +#[0-9]+: .*(Passed|Skipped)/ { said = 0 }
            said' "$work/build.log" | head -n 400 >&2
        sed -n '/tests passed, .* tests failed out of/,$p' "$work/build.log" >&2
    else
        tail -n 60 "$work/build.log" >&2
    fi
    fail "dpkg-buildpackage failed in a clean $codename root (status $status)"
fi
summary=$(grep -E 'tests passed, [0-9]+ tests failed out of' "$work/build.log" | tail -n 1) ||
    { tail -n 60 "$work/build.log" >&2; fail "the build ran no tests"; }
deb=$root/build/qrl-panelsmith_${full}_$(dpkg --print-architecture).deb
[[ -f $deb ]] || fail "the build made no ${deb##*/}: $(cd "$root/build" && echo *)"
echo "clean build: ${dsc##*/} built with its tests in a clean $codename root by a user that is not root, with loopback alone: $summary"
