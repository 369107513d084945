#!/bin/sh
# deploy/kubernetes/deployment.yaml played by "podman kube play" with the image that
# distribution_container built (localhost/belegwart-server:latest, the manifest's short name
# "belegwart-server"): the pod runs as the manifest says (user 10001, read-only root, /tmp its
# volume), its readiness probe passes through the pod's port, its liveness probe is the
# container's health check, and a check is answered through that port.
# What podman 4.3 cannot play of the manifest (docs/decisions.md, "Installed like real software"):
# each replica is a pod that publishes containerPort 8080 on the host, so the copy played here
# has one replica; readinessProbe is not acted on (the test asks it as a kubelet would); the
# Service and the HorizontalPodAutoscaler are left out by podman.
# Usage: kube_test.sh SOURCES ROOTTAR TESTDATA
SOURCES=$1
ROOTTAR=$2
TESTDATA=$3
DIST=/nonexistent
. "$(dirname "$0")/common.sh"
. "$(dirname "$0")/container.sh"
skip_unless_container_tools "$ROOTTAR"
if ! podman image exists localhost/belegwart-server:latest; then
    echo "SKIP: kein Bild localhost/belegwart-server:latest (distribution_container baut es)"
    exit 77
fi
WORK=$(mktemp -d)
MANIFEST=$WORK/deployment.yaml
# The pods' limits as "podman run --ulimit" sets them: this machine may not raise the default
# ones (no CAP_SYS_RESOURCE); runc, since crun fails with cgroups in hybrid mode.
printf '[containers]\ndefault_ulimits = ["nofile=1024:1024", "nproc=1024:1024"]\n[engine]\nruntime = "runc"\n' \
    >"$WORK/containers.conf"
CONTAINERS_CONF=$WORK/containers.conf
export CONTAINERS_CONF
volume_before=$(podman volume exists tmp && echo yes)
cleanup() {
    podman kube play --down "$MANIFEST" >/dev/null 2>&1
    [ -n "$volume_before" ] || podman volume rm -f tmp >/dev/null 2>&1
    rm -rf "$WORK"
}
trap cleanup EXIT
sed 's/^\(  replicas:\) .*/\1 1/' "$SOURCES/deploy/kubernetes/deployment.yaml" >"$MANIFEST"
PORT=$(sed -n 's/.*containerPort: \([0-9]*\).*/\1/p' "$MANIFEST")
READY=$(sed -n '/readinessProbe:/,/httpGet/s/.*httpGet: {path: \([^,]*\),.*/\1/p' "$MANIFEST")
if curl -s -o /dev/null "http://127.0.0.1:$PORT/"; then
    echo "FEHLER: Port $PORT ist schon belegt; podman veröffentlicht den Port des Pods dort"
    exit 1
fi

start=$(date +%s)
podman kube play "$MANIFEST" >"$WORK/play.out" 2>&1
status=$?
check "podman kube play deployment.yaml" test $status -eq 0
[ $status -eq 0 ] || { cat "$WORK/play.out"; finish; }
POD=belegwart-server-pod-0
C=$POD-belegwart-server
ready=$(wait_ready "http://127.0.0.1:$PORT$READY")
check "Bereitschaftsprobe $READY über Port $PORT: $ready" test "$ready" = 200
echo "Spielen bis bereit: $(($(date +%s) - start)) s"
check "Lebendigkeitsprobe als Gesundheitsprüfung des Containers" podman healthcheck run $C
check "läuft als 10001:10001 (runAsUser, runAsGroup)" test "$(podman exec $C stat -c %u:%g /proc/1)" = 10001:10001
check "Wurzel nur lesbar (readOnlyRootFilesystem)" sh -c '! podman exec "$1" touch /opt/probe 2>/dev/null' _ $C
check "/tmp beschreibbar (Volume tmp)" podman exec $C touch /tmp/probe

INVALID=$TESTDATA/invalid/xrechnung-3.0/ubl-br-o-02-and-br-o-03-with-bt-31.xml
code=$(curl -s -o "$WORK/check.json" -w '%{http_code}' -H 'Accept: application/json' \
    --data-binary @"$INVALID" "http://127.0.0.1:$PORT/ungueltig.xml")
check "Prüfung über den Port des Pods: 406" test "$code" = 406
check "Prüfung: BR-O-02 gefunden" grep -q '"rule":"BR-O-02"' "$WORK/check.json"
[ "$failed" -eq 0 ] || podman logs $C 2>&1 | tail -n 20
finish
