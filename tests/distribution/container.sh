# Shared by the container tests: sourced after common.sh.

# podman with runc: crun fails on a machine with cgroups in hybrid mode.
podman_runc() {
    podman --runtime runc "$@"
}

# skip_unless_container_tools ROOTTAR
skip_unless_container_tools() {
    if [ "$(id -u)" != 0 ]; then
        echo "SKIP: podman und buildah laufen hier als root"
        exit 77
    fi
    for tool in podman buildah runc curl python3; do
        if ! command -v $tool >/dev/null; then
            echo "SKIP: $tool fehlt (tools/setup.sh installiert podman, buildah, runc)"
            exit 77
        fi
    done
    if ! podman --runtime runc info >/dev/null 2>&1; then
        echo "SKIP: podman läuft in dieser Umgebung nicht (podman --runtime runc info)"
        exit 77
    fi
    if [ ! -s "$1" ]; then
        echo "SKIP: kein Debian-12-Wurzeldateisystem $1 (distribution_debian_root macht es)"
        exit 77
    fi
}

# A TCP port of loopback that nobody listens on now.
free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# wait_ready URL: prints the last status of URL, waiting up to 300 s for 200.
wait_ready() {
    code=""
    for _ in $(seq 300); do
        code=$(curl -s -o /dev/null -w '%{http_code}' "$1")
        [ "$code" = 200 ] && break
        sleep 1
    done
    echo "$code"
}

# same_check SERVER.json CLI.json: the server's JSON answer and belegwart-cli --json's object agree
# in verdict, rule set and findings (the file name, the renderings and the report XML differ by
# nature).
same_check() {
    python3 - "$1" "$2" <<'PY'
import json, sys
server = json.load(open(sys.argv[1]))
local = json.loads(open(sys.argv[2]).readline())
keys = ["bottomLine", "version", "versionMember", "ruleset", "accepted", "errors", "warnings", "findings"]
diff = [k for k in keys if server.get(k) != local.get(k)]
if diff or not server.get("findings"):
    print("verschieden:", diff, "Befunde:", len(server.get("findings", [])), len(local.get("findings", [])))
    sys.exit(1)
PY
}

# import_base ROOTTAR: the root file system as docker.io/library/debian:12 (with the PATH and
# command of Debian's own image), once per root: a label names the tar file's size and time.
import_base() {
    stamp=$(stat -c %s-%Y "$1")
    old=$(podman image inspect --format '{{.Id}} {{index .Labels "belegwart.root"}}' docker.io/library/debian:12 2>/dev/null)
    [ "${old#* }" = "$stamp" ] && return 0
    podman import -q --change "LABEL belegwart.root=$stamp" \
        --change 'ENV PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin' \
        --change 'CMD ["bash"]' "$1" docker.io/library/debian:12 >/dev/null || return 1
    # The former import, unless an image still builds on it.
    [ -z "$old" ] || podman rmi "${old%% *}" >/dev/null 2>&1
    return 0
}
