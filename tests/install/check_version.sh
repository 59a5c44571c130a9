#!/usr/bin/env bash
# The Debian packaging follows the project: the top entry of debian/changelog names the
# version CMake's project() gives (the upstream part, before the revision; an epoch
# aside), so a release that changes one and forgets the other fails here rather than in a
# package that calls itself by another version than the program it holds. An upstream
# tarball has no debian/: there is nothing to compare, and the test is skipped.
#
# usage: check_version.sh SOURCE-DIR VERSION
set -euo pipefail
source_dir=${1:?usage: check_version.sh SOURCE-DIR VERSION}
version=${2:?usage: check_version.sh SOURCE-DIR VERSION}
changelog=$source_dir/debian/changelog
if [[ ! -e $changelog ]]; then
    echo "version: skipped: no Debian packaging beside the source ($changelog)"
    exit 77
fi
# The heading of the top entry: "qrl-panelsmith (1.1.6-1) unstable; urgency=medium".
heading=$(grep -m1 -E '^[a-z0-9][a-z0-9.+-]* \(' "$changelog") || {
    echo "version: $changelog has no entry" >&2
    exit 1
}
full=$(sed -E 's/^[^ ]+ \(([^)]*)\).*/\1/' <<<"$heading")
upstream=${full#*:}
upstream=${upstream%-*}
if [[ $upstream != "$version" ]]; then
    echo "version: debian/changelog's top entry is $full, the project's version $version" >&2
    exit 1
fi
echo "version: $full in debian/changelog is the project's $version"
