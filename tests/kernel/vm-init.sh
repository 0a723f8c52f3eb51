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
# The work folder first, for the list of what the machine's own /tmp must show.
mkdir -p /work-share /host-tmp
mount -t 9p -o trans=virtio,version=9p2000.L,rw work /work-share
mount -t 9p -o trans=virtio,version=9p2000.L,ro hostroot /host
mount -t proc proc /host/proc
mount -t sysfs sysfs /host/sys
mount -t devtmpfs devtmpfs /host/dev
mkdir -p /host/dev/pts
mount -t devpts devpts /host/dev/pts
# /tmp is a tmpfs of the machine's own, so that programs can write there; what the command runs
# from under the host's /tmp (a clone or a build there) is shared into it by its own path.
mount -o bind /host/tmp /host-tmp
mount -t tmpfs tmpfs /host/tmp
while read -r shared; do
  [ -n "$shared" ] || continue
  if [ -d "/host-tmp${shared#/tmp}" ]; then
    mkdir -p "/host$shared"
  else
    mkdir -p "$(dirname "/host$shared")" && touch "/host$shared"
  fi
  mount -o bind "/host-tmp${shared#/tmp}" "/host$shared" || echo "sharing $shared failed"
done <"/work-share/vm-shares"
mount -t tmpfs tmpfs /host/run
# Last, so that nothing mounted hides it; under /tmp its folder is made in the tmpfs first.
mkdir -p "/host$work"
mount -o bind /work-share "/host$work"
chroot /host /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root TMPDIR=/tmp \
  /bin/sh "$work/vm-command" >"/host$work/vm-output.log" 2>&1
echo $? >"/host$work/vm-status"
sync
poweroff -f
