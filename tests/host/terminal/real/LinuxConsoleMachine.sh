#!/bin/sh
# The machine the reader is tried on the real Linux console with: Debian's kernel (downloaded once
# into the folder, unpacked, never installed) and an initramfs of busybox, the reader with its
# libraries and loader, and the terminfo entry for linux. Its init runs the reader on tty1 with
# TERM=linux, on the VGA's text console, or on the framebuffer console of bochs-drm when the kernel
# line says zol.console=framebuffer, and reports on the serial line.
#
# LinuxConsoleMachine.sh FOLDER READER (exit code 77: skipped, for want of qemu)
set -eu
folder=$1
reader=$2
kernel=$folder/kernel

fail() {
  echo "LinuxConsoleMachine: $*" >&2
  exit 1
}

if ! command -v qemu-system-x86_64 >/dev/null; then
  echo "LinuxConsoleMachine: skipped, qemu-system-x86_64 is not installed (qemu-system-x86)"
  exit 77
fi

# Debian's kernel: the package linux-image-amd64 depends on, unpacked into the folder once.
if [ ! -e "$kernel/unpacked" ]; then
  package=$(apt-cache depends linux-image-amd64 2>/dev/null |
    sed -n 's/^ *Depends: \(linux-image-[0-9].*-amd64\)$/\1/p' | head -n 1)
  [ -n "$package" ] || fail "apt-cache names no kernel package for linux-image-amd64"
  rm -rf "$kernel"
  mkdir -p "$kernel/download"
  (cd "$kernel/download" && apt-get download "$package") ||
    fail "apt-get download $package failed"
  dpkg-deb -x "$kernel"/download/*.deb "$kernel/root" || fail "cannot unpack $package"
  busybox depmod -b "$kernel/root" "$(ls "$kernel/root/lib/modules")"
  rm -rf "$kernel/download"
  touch "$kernel/unpacked"
fi
version=$(ls "$kernel/root/lib/modules")
ln -sf "root/boot/vmlinuz-$version" "$kernel/vmlinuz"

# The initramfs, made again each time: the reader may have changed.
root=$folder/initramfs-root
rm -rf "$root"
mkdir -p "$root/bin" "$root/proc" "$root/sys" "$root/dev" "$root/zol" "$root/modules" \
  "$root/lib/terminfo/l"
busybox=$(command -v busybox) || fail "no busybox (Debian: apt-get install busybox-static)"
# The initramfs holds no libraries for it: it must be the static one.
if ldd "$busybox" >/dev/null 2>&1; then
  fail "$busybox is not static (Debian: apt-get install busybox-static)"
fi
cp "$busybox" "$root/bin/busybox"
cp "$reader" "$root/zol/Zol-05.Exe"
for library in $(ldd "$reader" | sed -n 's/.*=> \(\/[^ ]*\) .*/\1/p; s/^[[:space:]]*\(\/[^ ]*\) .*/\1/p'); do
  mkdir -p "$root$(dirname "$library")"
  cp -L "$library" "$root$library"
done
cp -L /lib/terminfo/l/linux "$root/lib/terminfo/l/linux" ||
  cp -L /usr/share/terminfo/l/linux "$root/lib/terminfo/l/linux"

# bochs-drm and the modules it needs, loaded in this order (those it depends on first).
modules=$kernel/root/lib/modules/$version
line=$(grep '/bochs.ko:' "$modules/modules.dep") || fail "no bochs-drm in $version"
order=""
for module in ${line#*:}; do order="$module $order"; done
number=0
for module in $order ${line%%:*}; do
  number=$((number + 1))
  cp "$modules/$module" "$root/modules/$number-$(basename "$module")"
done

cat > "$root/init" <<'EOF'
#!/bin/busybox sh
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev

say() { echo "zol-console: $*" > /dev/ttyS0; }

# A register of the VGA's CRT controller, read through its index and data ports (3D4h, 3D5h).
crtc() {
  printf "\\$(printf %o "$1")" | dd of=/dev/port bs=1 seek=980 count=1 2>/dev/null
  dd if=/dev/port bs=1 skip=981 count=1 2>/dev/null | od -An -tu1 | tr -d ' '
}

if grep -q zol.console=framebuffer /proc/cmdline; then
  for module in /modules/*.ko; do insmod "$module" || say "insmod $module failed"; done
  until grep -q "frame buffer" /sys/class/vtconsole/vtcon*/name 2>/dev/null; do sleep 0.1; done
  say "framebuffer console"
else
  say "text console"
fi

cd /zol
TERM=linux LANG=C.UTF-8 setsid -c ./Zol-05.Exe < /dev/tty1 > /dev/tty1 2>&1
say "exit $?"
say "cursor $(crtc 10) $(crtc 11)"
# A line of 81 letters from where the reader left the cursor: in the console's default colours,
# and wrapped onto the next row, when the reader handed the console back as it found it.
printf 'WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW' > /dev/tty1
say "wrote after the end"
while true; do sleep 60; done
EOF
chmod 755 "$root/init"
(cd "$root" && find . | cpio -o -H newc --quiet) > "$folder/initramfs.cpio"
echo "LinuxConsoleMachine: $version, $(du -k "$folder/initramfs.cpio" | cut -f1) KiB initramfs"
