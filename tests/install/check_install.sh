#!/usr/bin/env bash
# The installed program as a desktop finds it: `cmake --install` into a staged root
# (DESTDIR) puts exactly the program and its desktop files in place, under the names
# the desktop entry, the icon theme, the MIME database, AppStream, man and
# bash-completion look for; the validators accept them there; the configuration files'
# type, compiled into a scratch MIME database, is what a file the program wrote is taken
# for; the manual page renders without a warning; and on an X server the program's
# windows carry the desktop entry's class and the installed icon.
#
# usage: check_install.sh CMAKE BUILD-DIR PROGRAM MIME-TYPE-OF VERSION
set -euo pipefail
cmake=${1:?usage: check_install.sh CMAKE BUILD-DIR PROGRAM MIME-TYPE-OF VERSION}
build=${2:?} mime_type_of=${4:?} version=${5:?}
source "$(dirname "$0")/../e2e/lib/harness.sh"
e2e_begin files "$3"

id=com.ombrix.Panelsmith
type=application/x-ombrix-qcx
for tool in desktop-file-validate appstreamcli update-mime-database groff man Xvfb xprop xwininfo; do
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
    usr/share/icons/hicolor/scalable/mimetypes/${type/\//-}.svg
    usr/share/man/man1/qrl-panelsmith.1.gz
    usr/share/bash-completion/completions/qrl-panelsmith)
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

if completions=$(pkg-config --variable=completionsdir bash-completion 2>/dev/null); then
    [[ -f $root$completions/qrl-panelsmith ]] || fail "the completion is not in bash-completion's $completions"
fi
# gzip -n: no name and no time stamp in the header (its bytes 4-7 are the time).
[[ $(od -An -tx1 -j3 -N5 "$root/usr/share/man/man1/qrl-panelsmith.1.gz" | tr -d ' ') == 0000000000 ]] ||
    fail "the manual page carries a name or a time stamp"

# ----- the manual page renders -----
zcat "$root/usr/share/man/man1/qrl-panelsmith.1.gz" >"$work/qrl-panelsmith.1"
LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$work/qrl-panelsmith.1" 2>"$work/groff.log" || fail "groff failed on the manual page"
[[ ! -s $work/groff.log ]] || fail "groff warns about the manual page"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$root/usr/share/man/man1/qrl-panelsmith.1.gz" >"$work/man.txt" 2>"$work/man.log" ||
    fail "man cannot show the manual page"
[[ ! -s $work/man.log ]] || fail "man warns about the manual page"
for heading in NAME SYNOPSIS DESCRIPTION COMMANDS OPTIONS "EXIT STATUS" FILES NOTES EXAMPLES; do
    grep -qx "$heading" "$work/man.txt" || fail "the manual page has no $heading"
done
grep -q 'usermod -aG dialout' "$work/man.txt" || fail "the manual page lacks the dialout advice"

# ----- what each file names is there -----
desktop=$root/usr/share/applications/$id.desktop
entry() { sed -n "s/^$1=//p" "$desktop"; }
[[ $(entry Exec) == "qrl-panelsmith %f" ]] || fail "Exec= is '$(entry Exec)'"
[[ $(entry Icon) == "$id" ]] || fail "Icon= is '$(entry Icon)'"
[[ $(entry Name) == "QRL Panelsmith" ]] || fail "Name= is '$(entry Name)'"
[[ $(entry StartupWMClass) == "$id" ]] || fail "StartupWMClass= is '$(entry StartupWMClass)'"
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
# ----- the windows on an X server -----
# An X server of the test's own (it names a free display itself), the installed program
# on it with the staged root first among the places icons are looked for. The server
# is a bare one, as under xvfb-run: with no other client it resets each time its last
# client leaves, and refuses connections while it does.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || fail "Xvfb did not start"
display=:$(head -n 1 "$work/display")
# The program asks the server whether it answers before the toolkit connects: each
# start on the bare server must come up (an answer let go too early left the toolkit
# facing a server in its reset, and Qt aborts then).
for start in $(seq 10); do
    "${own_env[@]}" "${x11_env[@]}" QT_QPA_PLATFORM=xcb DISPLAY="$display" PANELSMITH_EXIT_AFTER_START=1 \
        timeout 60 "$root/usr/bin/qrl-panelsmith" >"$work/x11-start.log" 2>&1 ||
        fail "start $start on a bare X server ended with status $? ($(head -n 3 "$work/x11-start.log"))"
done
"${own_env[@]}" "${x11_env[@]}" QT_QPA_PLATFORM=xcb DISPLAY="$display" XDG_DATA_DIRS="$root/usr/share:/usr/share" \
    "$root/usr/bin/qrl-panelsmith" >"$work/x11.log" 2>&1 &
x11_program=$!
pids+=("$x11_program")
# The program's windows, as "id<TAB>title<TAB>class" (each output read whole before it is
# looked at: a grep -q that stops early would cut a pipe short).
windows() {
    local tree
    tree=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null) || return 0
    sed -n 's/^ *\(0x[0-9a-f]*\) "\([^"]*\)": ("qrl-panelsmith" "\([^"]*\)").*/\1\t\2\t\3/p' <<<"$tree"
}
# The main window: shown, and a normal window (the splash is a dialog).
main_window() {
    local w info type
    for w in $(windows | cut -f1); do
        info=$(DISPLAY=$display xwininfo -id "$w" 2>/dev/null) || continue
        type=$(DISPLAY=$display xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null) || continue
        if [[ $info == *"Map State: IsViewable"* && $type == *"= _NET_WM_WINDOW_TYPE_NORMAL" ]]; then
            echo "$w"
            return
        fi
    done
}
main=
for _ in $(seq 300); do
    main=$(main_window)
    [[ -n $main ]] && break
    kill -0 "$x11_program" 2>/dev/null || fail "the program ended on the X server"
    sleep 0.1
done
[[ -n $main ]] || fail "no main window showed on the X server within 30 s"
classes=$(windows | cut -f3 | sort -u)
[[ $classes == "$id" ]] || fail "the program's windows are of class '$(echo $classes)', the desktop entry's is $id"
# The window's icon: the installed one carries every size of the installed PNGs, among
# them some the drawn emblem has not. An icon engine for the scalable picture (Qt's SVG
# engine, where it is installed) adds renderings of it, which may be of any size: the
# sizes are looked at as a set, and more are let be.
icon_sizes=$(DISPLAY=$display xprop -len 16000000 -id "$main" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON |
    sed 's/^[^=]*=//' | tr -d ' ' | tr , '\n' |
    awk 'NR == next_at { w = $1 } NR == next_at + 1 { print w "x" $1; next_at += 2 + w * $1 } BEGIN { next_at = 1 }' | sort -n | paste -sd' ')
for size in "${sizes[@]}"; do
    [[ " $icon_sizes " == *" ${size}x$size "* ]] ||
        fail "the window's icon comes in $icon_sizes, without the installed icon's ${size}x$size"
done
kill "$x11_program" 2>/dev/null || true
echo "install: on X11 the windows' class is $classes and the main window's icon the installed one ($icon_sizes)"

echo "install: $(echo "$found" | wc -l) files in place, both validators and the MIME database agree"
