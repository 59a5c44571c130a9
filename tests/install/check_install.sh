#!/usr/bin/env bash
# The installed program as a desktop finds it: `cmake --install` into a staged root
# (DESTDIR) puts exactly the program and its desktop files in place, under the names
# the desktop entry, the icon theme, the MIME database and AppStream look for; the
# validators accept them there; and the configuration files' type, compiled into a
# scratch MIME database, is what a file the program wrote is taken for.
#
# usage: check_install.sh CMAKE BUILD-DIR PROGRAM MIME-TYPE-OF VERSION
set -euo pipefail
cmake=${1:?usage: check_install.sh CMAKE BUILD-DIR PROGRAM MIME-TYPE-OF VERSION}
build=${2:?} mime_type_of=${4:?} version=${5:?}
source "$(dirname "$0")/../e2e/lib/harness.sh"
e2e_begin files "$3"

id=com.ombrix.Panelsmith
type=application/x-ombrix-qcx
for tool in desktop-file-validate appstreamcli update-mime-database; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps installs it)"
done

# ----- the staged root -----
root=$work/root
# The install log goes elsewhere than the build folder's manifest: two runs may share it.
DESTDIR=$root "$cmake" --install "$build" --prefix /usr >"$work/install.log" 2>&1 || fail "cmake --install failed"
expected=(usr/bin/qrl-panelsmith
    usr/share/applications/$id.desktop
    usr/share/metainfo/$id.metainfo.xml
    usr/share/mime/packages/$id.xml
    usr/share/icons/hicolor/scalable/apps/$id.svg
    usr/share/icons/hicolor/scalable/mimetypes/${type/\//-}.svg)
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png"
        "usr/share/icons/hicolor/${size}x${size}/mimetypes/${type/\//-}.png")
done
found=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[[ $found == "$wanted" ]] || fail "the installed files differ from what belongs there:
$(diff <(echo "$wanted") <(echo "$found") || true)"
[[ -x $root/usr/bin/qrl-panelsmith ]] || fail "the program is not executable"
for size in "${sizes[@]}"; do
    for icon in apps/$id mimetypes/${type/\//-}; do
        what=$(file -b "$root/usr/share/icons/hicolor/${size}x${size}/$icon.png")
        [[ $what == "PNG image data, $size x $size,"* ]] || fail "the ${size}x$size icon $icon is $what"
    done
done

# ----- what each file names is there -----
desktop=$root/usr/share/applications/$id.desktop
entry() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(entry Exec) == "qrl-panelsmith %f" ]] || fail "Exec= is '$(entry Exec)'"
[[ $(entry Icon) == "$id" ]] || fail "Icon= is '$(entry Icon)'"
[[ $(entry Name) == "QRL Panelsmith" ]] || fail "Name= is '$(entry Name)'"
[[ ";$(entry MimeType)" == *";$type;"* ]] || fail "MimeType= lacks $type"
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
for part in "<id>$id</id>" "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
    "<mediatype>$type</mediatype>" "<binary>qrl-panelsmith</binary>" "<release version=\"$version\""; do
    grep -qF "$part" "$metainfo" || fail "the AppStream description lacks $part"
done

# ----- the validators -----
desktop-file-validate "$desktop" >"$work/desktop-file-validate.log" 2>&1 || fail "desktop-file-validate refused the entry"
if grep -E 'error|warning' "$work/desktop-file-validate.log"; then fail "desktop-file-validate found fault with the entry"; fi
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || fail "appstreamcli refused the description"
# The tree as a whole: the description's launchable and icon are found where it lies.
appstreamcli validate-tree --no-net "$root" >"$work/appstream-tree.log" 2>&1 || fail "appstreamcli refused the tree"

# ----- the file type -----
mime=$work/share/mime
mkdir -p "$mime/packages"
cp "$root/usr/share/mime/packages/$id.xml" "$mime/packages/"
update-mime-database "$mime" >"$work/update-mime-database.log" 2>&1 || fail "update-mime-database refused the type"
[[ -s $mime/mime.cache && -f $mime/${type}.xml ]] || fail "update-mime-database made no entry for $type"
grep -q 'QRL Panelsmith configuration' "$mime/${type}.xml" || fail "the type has lost its comment"
# The type's icon is the one installed for it, and the generic one stays for themes without it.
grep -q "<icon name=\"${type/\//-}\"/>" "$mime/${type}.xml" || fail "the type names no icon of its own"
grep -q '<generic-icon name="application-x-generic"/>' "$mime/${type}.xml" || fail "the type has lost its generic icon"

# A configuration file as the program writes it, and copies of it under other names.
# Its Com ports stand for paths that do not exist: the run opens no device of the machine.
configure 1 "$work/no-com1" "$work/no-com2"
run_files made "save $work/made.qcx;exit"
[[ -s $work/made.qcx ]] || fail "the program wrote no configuration file"
cp "$work/made.qcx" "$work/made-without-extension"
# Another file's first bytes, one of them off: not taken for a configuration file.
{ printf 'QCF\000\000\002'; tail -c +7 "$work/made.qcx"; } >"$work/other-without-extension"
types=$(XDG_DATA_DIRS="$work/share:/usr/share" XDG_DATA_HOME="$work/home/.local/share" \
    "$mime_type_of" "$work/made.qcx" "$work/made-without-extension" --content "$work/made.qcx" \
    "$work/other-without-extension")
expected_types=$(printf '%s\n' "$type" "$type" "$type" "!$type")
while IFS=$'\t' read -r want got; do
    if [[ $want == !* ]]; then
        [[ $got != "${want#!}" ]] || fail "a file whose magic is off is taken for $got"
    else
        [[ $got == "$want" ]] || fail "a configuration file is taken for $got, not $want (all: $(echo $types))"
    fi
done < <(paste <(echo "$expected_types") <(echo "$types"))
echo "install: $(echo "$found" | wc -l) files in place, both validators and the MIME database agree"
