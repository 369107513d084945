#!/bin/sh
# The image of deploy/Containerfile, built and run as an administrator would: its base image
# docker.io/library/debian:12 imported from the minimal Debian 12 root (debian_root.sh; no
# registry is needed), built with buildah (Docker's format, which keeps the HEALTHCHECK), run by podman with a read-only root and /tmp as the
# only writable place. The server answers health and a check as the build's belegwart-cli does,
# runs as user 10001 and ends on SIGTERM with 0.
# Usage: container_test.sh SOURCES ROOTTAR BUILD TESTDATA
# The image stays as localhost/belegwart-server:latest for distribution_kube.
SOURCES=$1
ROOTTAR=$2
BUILD=$3
TESTDATA=$4
DIST=$BUILD/bin/Distribution
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/container.sh"
skip_unless_installed
skip_unless_container_tools "$ROOTTAR"
WORK=$(mktemp -d)
NAME=belegwart-test-$$
trap 'podman rm -f -t 0 $NAME >/dev/null 2>&1; rm -rf "$WORK"' EXIT
INVALID=$TESTDATA/invalid/xrechnung-3.0/ubl-br-o-02-and-br-o-03-with-bt-31.xml

start=$(date +%s)
import_base "$ROOTTAR"
check "Grundbild docker.io/library/debian:12 aus dem Debian-12-Wurzeldateisystem" test $? -eq 0
echo "Import: $(($(date +%s) - start)) s"

# Certificate authorities this machine adds (an HTTPS proxy before Maven Central) are trusted in
# the build as outside it: update-ca-certificates and Java's trust store read them from there
# when the build installs ca-certificates.
CA=""
if ls /usr/local/share/ca-certificates/*.crt >/dev/null 2>&1; then
    CA="-v /usr/local/share/ca-certificates:/usr/local/share/ca-certificates:ro"
fi
start=$(date +%s)
# shellcheck disable=SC2086
(cd "$SOURCES" && buildah bud $CA --isolation chroot --layers --format docker -f deploy/Containerfile -t belegwart-server .) \
    >"$WORK/build.out" 2>&1
status=$?
check "buildah bud -f deploy/Containerfile" test $status -eq 0
[ $status -eq 0 ] || { grep -v -e '^  ' -e warning "$WORK/build.out" | tail -n 40; finish; }
echo "Bau des Bildes: $(($(date +%s) - start)) s," \
    "$(($(podman image inspect --format '{{.Size}}' belegwart-server) / 1048576)) MB"

PORT=$(free_port)
start=$(date +%s)
# The root read-only; /tmp a tmpfs, and no other (podman would add /var/tmp and /run).
podman_runc run -d --name $NAME --ulimit nofile=1024:1024 --ulimit nproc=1024:1024 --network host \
    --read-only --read-only-tmpfs=false --tmpfs /tmp belegwart-server --listen 127.0.0.1:$PORT \
    >"$WORK/run.out" 2>&1
status=$?
check "podman run" test $status -eq 0
[ $status -eq 0 ] || { cat "$WORK/run.out"; finish; }
ready=$(wait_ready "http://127.0.0.1:$PORT/server/ready")
check "bereit (/server/ready: $ready)" test "$ready" = 200
echo "Start bis bereit: $(($(date +%s) - start)) s"
check "gesund (/server/health)" sh -c 'curl -fsS "$1/server/health" | grep -q ":status>UP<"' _ "http://127.0.0.1:$PORT"

curl -s -o "$WORK/server.json" -w '%{http_code}' -H 'Accept: application/json' --data-binary @"$INVALID" \
    "http://127.0.0.1:$PORT/$(basename "$INVALID")" >"$WORK/code"
check "Prüfung: 406 (ungültig)" test "$(cat "$WORK/code")" = 406
(cd "$(dirname "$INVALID")" && "$BUILD/bin/belegwart-cli" --json "$(basename "$INVALID")") >"$WORK/local.json" 2>"$WORK/local.err"
check "Urteil und Befunde wie belegwart-cli --json hier" same_check "$WORK/server.json" "$WORK/local.json"

check "Server läuft als 10001:10001" test "$(podman exec $NAME stat -c %u:%g /proc/1)" = 10001:10001
for d in / /opt/belegwart /etc /var/tmp /run /home; do
    check "$d nicht beschreibbar" sh -c '! podman exec "$1" touch "$2/probe" 2>/dev/null' _ $NAME $d
done
check "/tmp beschreibbar" podman exec $NAME touch /tmp/probe
# Writable mounts besides /tmp: only the kernel's (/dev, /dev/shm, /proc, /sys …) and the files
# podman writes for the network (/etc/hosts, /etc/resolv.conf, /etc/hostname).
podman exec $NAME cat /proc/self/mountinfo | awk '$6 ~ /^rw/ {print $5}' | sort >"$WORK/rw"
check "beschreibbar nur /tmp und Kernel-Einhängungen ($(tr '\n' ' ' <"$WORK/rw"))" \
    sh -c '! grep -v -x -e /tmp -e "/dev.*" -e "/proc.*" -e "/sys.*" -e /etc/hosts -e /etc/resolv.conf -e /etc/hostname -e /run/.containerenv "$1"' _ "$WORK/rw"

start=$(date +%s)
podman stop -t 330 $NAME >/dev/null 2>&1
check "SIGTERM beendet den Server mit 0 innerhalb der Frist (330 s)" \
    test "$(podman inspect --format '{{.State.ExitCode}}' $NAME)" = 0
echo "Ende nach SIGTERM: $(($(date +%s) - start)) s"
[ "$failed" -eq 0 ] || { podman logs $NAME 2>&1 | tail -n 20; cat "$WORK/local.err"; }
finish
