#!/bin/sh
# The Debian packages on a clean Debian 12: a minimal root file system (debian_root.sh, cached)
# gets them by apt-get install, then uses them (command line, window, server as its unit says,
# all inside the root) and purges them (clean_system_inside.sh). The use and the purge run in a
# network namespace of their own with only loopback, so the server's port is the root's alone.
# Usage: clean_system_test.sh DEBS ROOTTAR TESTDATA
DEBS=$1
ROOTTAR=$2
TESTDATA=$3
HERE=$(cd "$(dirname "$0")" && pwd)
if [ "$(id -u)" != 0 ] || ! command -v unshare >/dev/null; then
    echo "SKIP: ein chroot mit eigenen Einhängungen braucht root und unshare"
    exit 77
fi
if ! unshare --mount --net true 2>/dev/null; then
    echo "SKIP: diese Umgebung erlaubt keine eigenen Namensräume (unshare --mount --net)"
    exit 77
fi
if [ ! -s "$ROOTTAR" ] || ! ls "$DEBS"/belegwart_*.deb >/dev/null 2>&1; then
    echo "SKIP: kein Wurzeldateisystem ($ROOTTAR) oder keine Pakete in $DEBS (distribution_package und distribution_debian_root machen sie)"
    exit 77
fi
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
R=$WORK/root
mkdir "$R" && tar -C "$R" -xf "$ROOTTAR" || exit 1
mkdir -p "$R/test/debs" "$R/test/invoices" "$R/test/out"
cp "$DEBS"/belegwart_*.deb "$DEBS"/belegwart-server_*.deb "$DEBS"/belegwart-tools_*.deb "$R/test/debs/"
cp "$TESTDATA/xrechnung-3.0/ubl/01.01a-INVOICE_ubl.xml" "$R/test/invoices/valid.xml"
cp "$TESTDATA/invalid/xrechnung-3.0/ubl-br-o-02-and-br-o-03-with-bt-31.xml" "$R/test/invoices/invalid.xml"
cp "$HERE/common.sh" "$HERE/clean_system_inside.sh" "$R/test/"
chmod -R a+rX "$R/test"
cp -L /etc/resolv.conf "$R/etc/resolv.conf"
# No service starts in a chroot (the convention of Debian's maintainer scripts).
printf '#!/bin/sh\nexit 101\n' >"$R/usr/sbin/policy-rc.d" && chmod 755 "$R/usr/sbin/policy-rc.d"

# run [NET] PHASE: the phase in the root, /proc, /sys and /dev mounted in a private mount namespace
# (gone with it); NET "-n" takes the network away but loopback.
run() {
    net=""
    [ "$1" = -n ] && { net=--net; shift; }
    # shellcheck disable=SC2016
    unshare --mount --propagation private $net sh -c '
        R=$1; NET=$2; shift 2
        [ -z "$NET" ] || ip link set lo up || exit 1
        mount -t proc proc "$R/proc" && mount -t sysfs sysfs "$R/sys" && mount --rbind /dev "$R/dev" &&
            mount -t tmpfs tmpfs "$R/tmp" && mount -t tmpfs tmpfs "$R/dev/shm" || exit 1
        chmod 1777 "$R/tmp"
        exec chroot "$R" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
            /bin/sh /test/clean_system_inside.sh "$@"' _ "$R" "$net" "$@"
}
status=0
start=$(date +%s)
run install || status=1
echo "Installation: $(($(date +%s) - start)) s"
if [ $status -eq 0 ]; then
    start=$(date +%s)
    run -n use || status=1
    run -n purge || status=1
    echo "Gebrauch und Entfernen: $(($(date +%s) - start)) s"
fi
exit $status
