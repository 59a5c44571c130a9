#!/bin/bash
# The guest's init (process 1), on the host's root shared read-only: a writable /run,
# /tmp and /dev of its own, the run's writable folder (guest_run=PATH on the kernel's
# command line) at the same path as on the host, the test users, the serial drivers and
# udev, so that /dev/serial/by-id/ holds the adapter's link. Then the cases
# (cases.sh beside this file), and the machine powers off whatever happened.
export PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C.UTF-8
here=$(dirname "$(readlink -f "$0")")

power_off() {
    sync
    echo o >/proc/sysrq-trigger
    sleep 60
}
trap power_off EXIT

mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mkdir -p /dev/pts /dev/shm
ln -s /proc/self/fd /dev/fd
ln -s fd/0 /dev/stdin
ln -s fd/1 /dev/stdout
ln -s fd/2 /dev/stderr
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
mount -t tmpfs -o mode=0755 tmpfs /run
mkdir -p /run/lock /run/udev /run/host
chmod 1777 /run/lock
# The root as it is, before /tmp is covered: a source or build tree under the host's
# /tmp stays reachable.
mount --bind / /run/host
mount -t tmpfs -o mode=1777 tmpfs /tmp

run=$(sed -n 's/.*guest_run=\([^ ]*\).*/\1/p' /proc/cmdline)
for dir in "$here" "$run"; do
    if [[ ! -d $dir ]]; then
        mkdir -p "$dir"
        mount --bind "/run/host$dir" "$dir"
    fi
done
mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144 share "$run/share" || {
    echo "guest: cannot mount the run's folder"
    exit 1
}
# The installed program where the test users reach it: the run's folder may lie in a home
# no other user may enter (root's, 0700, as on a fresh machine), which the guest honours.
mkdir -p /run/installed
mount --bind "$run/install" /run/installed

# The test users: one outside the group dialout, one in it.
mkdir -p /run/etc
cp /etc/passwd /etc/group /run/etc/
printf 'panel-out:x:2001:2001::/tmp/panel-out:/bin/sh\npanel-in:x:2002:2002::/tmp/panel-in:/bin/sh\n' >>/run/etc/passwd
awk -F: -v OFS=: '$1 == "dialout" { $4 = ($4 == "" ? "panel-in" : $4 ",panel-in") } { print }' /etc/group >/run/etc/group
printf 'panel-out:x:2001:\npanel-in:x:2002:\n' >>/run/etc/group
mount --bind /run/etc/passwd /etc/passwd
mount --bind /run/etc/group /etc/group

# The serial drivers, the host's control line, and udev for the by-id links.
modprobe -a virtio_console xhci_pci ftdi_sio
/lib/systemd/systemd-udevd --daemon
udevadm trigger --action=add --subsystem-match=usb --subsystem-match=usb-serial --subsystem-match=tty
udevadm settle --timeout=60

echo "guest: ready after $(cut -d' ' -f1 /proc/uptime) s"
mapfile -t cases <"$run/share/cases.list"
bash "$here/cases.sh" "$run" "${cases[@]}" >"$run/share/cases.log" 2>&1
echo "guest: cases ended with status $? after $(cut -d' ' -f1 /proc/uptime) s"
