#!/bin/busybox sh
# The virtual machine's first process: loads the sound modules, mounts the machine's root (read
# only) with the work folder over it, and runs the command the host left there as root, keeping
# its output and status in the work folder; then powers off.
/bin/busybox --install -s /bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
for module in $(cat /modules/order); do
  insmod "/modules/$module.ko" || echo "insmod $module failed"
done
work=$(sed -n 's/.* work=\([^ ]*\).*/\1/p' /proc/cmdline)
mount -t 9p -o trans=virtio,version=9p2000.L,ro hostroot /host
mount -t proc proc /host/proc
mount -t sysfs sysfs /host/sys
mount -t devtmpfs devtmpfs /host/dev
mkdir -p /host/dev/pts
mount -t devpts devpts /host/dev/pts
mount -t tmpfs tmpfs /host/tmp
mount -t tmpfs tmpfs /host/run
# Last, so that no tmpfs hides it; under /tmp its folder is made in the tmpfs first.
mkdir -p "/host$work"
mount -t 9p -o trans=virtio,version=9p2000.L,rw work "/host$work"
chroot /host /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TMPDIR=/tmp \
  /bin/sh "$work/vm-command" >"/host$work/vm-output.log" 2>&1
echo $? >"/host$work/vm-status"
sync
poweroff -f
