#!/usr/bin/env bash
# Boots Debian's kernel under QEMU with this machine's root shared read-only over 9p and the
# virtual MIDI ports of snd-virmidi loaded (raw hw:0,0 to hw:0,3, sequencer clients 16 to 19), then
# runs SCRIPT inside as root, in WORK (shared read-write), and exits with its status.
#
# usage: boot-vm.sh CACHE WORK SCRIPT [ARG...]
# CACHE keeps the kernel and busybox packages (fetched with apt-get download) and the initramfs
# made from them, so only the first run fetches. Exit 77 with "SKIP: why" on standard output when
# the virtual machine cannot run here.
set -euo pipefail

cache=$1 work=$2 script=$3
shift 3
kernel_package=linux-image-6.1.0-47-amd64
kernel_release=6.1.0-47-amd64
# In the order they need each other.
modules=(virtio virtio_ring virtio_pci_modern_dev virtio_pci_legacy_dev virtio_pci netfs fscache
  9pnet 9pnet_virtio 9p soundcore snd snd-timer snd-seq-device snd-rawmidi snd-seq
  snd-seq-midi-event snd-seq-virmidi snd-virmidi)

skip() {
  echo "SKIP: $*"
  exit 77
}

command -v qemu-system-x86_64 >/dev/null || skip "qemu-system-x86_64 is not installed"
command -v cpio >/dev/null || skip "cpio is not installed"

mkdir -p "$cache" "$work"
cache=$(cd "$cache" && pwd) work=$(cd "$work" && pwd)
script=$(cd "$(dirname "$script")" && pwd)/$(basename "$script")

fetch() {
  local package=$1 folder=$2
  [[ -d "$cache/$folder" ]] && return 0
  local download="$cache/download"
  rm -rf "$download" && mkdir -p "$download"
  (cd "$download" && apt-get download "$package" >/dev/null 2>&1) ||
    skip "apt-get download $package failed"
  dpkg -x "$download"/*.deb "$cache/$folder.part"
  mv "$cache/$folder.part" "$cache/$folder"
  rm -rf "$download"
}
fetch "$kernel_package" kernel
fetch busybox-static busybox

vmlinuz="$cache/kernel/boot/vmlinuz-$kernel_release"
initramfs="$cache/initramfs.cpio.gz"
# Made again when the init it holds has changed.
if ! cmp -s "$(dirname "$0")/vm-init.sh" "$cache/vm-init.sh"; then
  rm -f "$initramfs"
fi
if [[ ! -f "$initramfs" ]]; then
  root="$cache/initramfs"
  rm -rf "$root" && mkdir -p "$root"/{bin,dev,proc,sys,modules,host}
  cp "$cache/busybox/bin/busybox" "$root/bin/busybox"
  for module in "${modules[@]}"; do
    found=$(find "$cache/kernel/lib/modules/$kernel_release" -name "$module.ko" | head -n 1)
    [[ -n "$found" ]] || skip "module $module is not in $kernel_package"
    cp "$found" "$root/modules/"
  done
  printf '%s\n' "${modules[@]}" >"$root/modules/order"
  cp "$(dirname "$0")/vm-init.sh" "$root/init"
  chmod +x "$root/init"
  (cd "$root" && find . | cpio -o -H newc --quiet | gzip -1) >"$initramfs.part"
  mv "$initramfs.part" "$initramfs"
  cp "$(dirname "$0")/vm-init.sh" "$cache/vm-init.sh"
fi

# What the machine's /tmp, a tmpfs of its own, shows of the host's: the top folder under /tmp of
# the script, the work folder and each argument that is a path (a clone or a build there), one a
# line.
shared_under_tmp() {
  local path top
  for path in "$script" "$work" "$@"; do
    [[ -e "$path" ]] || continue
    path=$(realpath -s "$path")
    [[ "$path" == /tmp/?* ]] || continue
    top=${path#/tmp/}
    echo "/tmp/${top%%/*}"
  done | sort -u
}
shared_under_tmp "$@" >"$work/vm-shares"

# What the init inside runs: the script with its arguments, in WORK.
{
  printf 'cd %q\n' "$work"
  printf '%q ' "$script" "$@"
  printf '\n'
} >"$work/vm-command"
rm -f "$work/vm-status"

# Software emulation only: KVM is offered on these machines but its guest hangs at boot.
timeout 900 qemu-system-x86_64 -accel tcg -cpu max -m 1024 -smp 1 -nographic -no-reboot \
  -kernel "$vmlinuz" -initrd "$initramfs" \
  -append "console=ttyS0 panic=-1 loglevel=4 work=$work" \
  -fsdev local,id=hostroot,path=/,security_model=none,readonly=on,multidevs=remap \
  -device virtio-9p-pci,fsdev=hostroot,mount_tag=hostroot \
  -fsdev local,id=work,path="$work",security_model=none \
  -device virtio-9p-pci,fsdev=work,mount_tag=work \
  </dev/null >"$work/vm-console.log" 2>&1 || true

if [[ ! -f "$work/vm-status" ]]; then
  echo "The virtual machine ended without a status; its console:" >&2
  tail -n 40 "$work/vm-console.log" >&2
  exit 1
fi
cat "$work/vm-output.log" 2>/dev/null || true
exit "$(cat "$work/vm-status")"
