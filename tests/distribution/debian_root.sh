#!/bin/sh
# A minimal Debian 12 root file system (debootstrap --variant=minbase) as a tar file, from the
# Debian mirrors that this machine's apt sources name; its own apt sources are the same (bookworm,
# -updates, -security). Made once: an existing TARFILE is kept, so a second run costs nothing.
# Usage: debian_root.sh TARFILE     (exit code 77: no root, no debootstrap, no apt sources)
set -u
TAR=$1
if [ -s "$TAR" ]; then
    echo "vorhanden: $TAR ($(du -m "$TAR" | cut -f1) MB)"
    exit 0
fi
if [ "$(id -u)" != 0 ] || ! command -v debootstrap >/dev/null; then
    echo "SKIP: debootstrap braucht root und das Paket debootstrap (tools/setup.sh installiert es)"
    exit 77
fi
# "URI SUITE" of Debian's own bookworm archives, as apt would read them (one-line and deb822 files).
SOURCES=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(ORIGIN)' 'Identifier: Packages' |
    awk '$3 == "Debian" && $2 ~ /^bookworm(-updates|-security)?$/ {print $1, $2}' | sort -u)
MIRROR=$(echo "$SOURCES" | awk '$2 == "bookworm" {print $1; exit}')
if [ -z "$MIRROR" ]; then
    echo "SKIP: die apt-Quellen nennen keinen Debian-12-Spiegel (bookworm)"
    exit 77
fi
mkdir -p "$(dirname "$TAR")"
ROOT=$(mktemp -d "$(dirname "$TAR")/root.XXXXXX")
trap 'rm -rf "$ROOT" "$TAR.part"' EXIT
if ! debootstrap --variant=minbase bookworm "$ROOT" "$MIRROR" >"$ROOT.log" 2>&1; then
    tail -n 20 "$ROOT.log"
    echo "FEHLER: debootstrap bookworm von $MIRROR ist fehlgeschlagen"
    rm -f "$ROOT.log"
    exit 1
fi
rm -f "$ROOT.log"
echo "$SOURCES" | awk '{print "deb", $1, $2, "main"}' >"$ROOT/etc/apt/sources.list"
# Nothing to keep of the download: the packages come again through apt-get update.
rm -rf "$ROOT"/var/cache/apt/archives/*.deb "$ROOT"/var/lib/apt/lists/*
# The root folder as on any system (mktemp made it 0700: no user but root could reach a file).
chmod 755 "$ROOT"
tar -C "$ROOT" --numeric-owner -cf "$TAR.part" . && mv "$TAR.part" "$TAR" || exit 1
echo "gemacht: $TAR ($(du -m "$TAR" | cut -f1) MB) von $MIRROR"
