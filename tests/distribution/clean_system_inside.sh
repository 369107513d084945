#!/bin/sh
# Run by clean_system_test.sh inside the chroot of a fresh Debian 12 (minbase); /test holds the
# packages, the invoices and common.sh. Phases:
#   install  (with network) apt-get install of the test's own helpers, then of our packages
#   use      (loopback only) belegwart-cli, the window under Xvfb, the server as its unit starts it
#   purge    apt-get purge, then no file of ours may be left
set -u
DIST=/usr/share/belegwart/Distribution
. /test/common.sh
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 PATH=/usr/sbin:/usr/bin:/sbin:/bin
VALID=/test/invoices/valid.xml
INVALID=/test/invoices/invalid.xml
OURS="belegwart belegwart-server belegwart-tools"

# Every file and folder of the root but the kernel's, the test's own and the users' homes.
all_paths() {
    find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /test -o -path /tmp \
        -o -path /home -o -path /root -o -path /run \) -prune -o -print | sort
}

# As the unprivileged user "pruefer" (made in the install phase).
as_user() {
    setpriv --reuid=pruefer --regid=pruefer --init-groups env HOME=/home/pruefer "$@"
}

phase_install() {
    apt-get update -qq >/test/out/update.out 2>&1
    check "apt-get update (Debian-Spiegel)" test $? -eq 0
    # The test's own helpers, before ours: the X server, a window lister, an HTTP client.
    apt-get install -y -qq --no-install-recommends xvfb xauth x11-utils curl >/test/out/helpers.out 2>&1
    check "Hilfsprogramme installiert (xvfb, x11-utils, curl)" test $? -eq 0
    useradd --create-home --shell /bin/sh pruefer
    all_paths >/test/out/before.paths
    cd /test/debs || exit 1
    # As an administrator would, with Recommends: only Debian's packages besides ours come in.
    apt-get install -y -q ./belegwart_*.deb ./belegwart-server_*.deb ./belegwart-tools_*.deb \
        >/test/out/install.out 2>&1
    check "apt-get install ./belegwart_*.deb ./belegwart-server_*.deb ./belegwart-tools_*.deb" test $? -eq 0
    # apt marks installed packages that no source offers as "local": exactly our three.
    local_pkgs=$(apt list --installed 2>/dev/null | grep ',local\]' | cut -d/ -f1 | sort | tr '\n' ' ')
    check "nur unsere Pakete ohne Debian-Quelle (gefunden: $local_pkgs)" \
        test "$local_pkgs" = "belegwart belegwart-server belegwart-tools "
    echo "installiert: $(grep -c '^Setting up' /test/out/install.out) Pakete;" \
        "$(grep -o 'After this operation, .*' /test/out/install.out)"
}

phase_use() {
    as_user belegwart-cli --version >/test/out/version.out 2>&1
    check "belegwart-cli --version: Rückgabewert 0" test $? -eq 0
    check "--version nennt /usr/share/belegwart/Distribution" \
        grep -qF "Regelwerke in /usr/share/belegwart/Distribution/:" /test/out/version.out
    as_user belegwart-cli "$VALID" >/test/out/valid.out 2>&1
    check "gültige Rechnung: Rückgabewert 0" test $? -eq 0
    as_user belegwart-cli "$INVALID" >/test/out/invalid.out 2>&1
    check "ungültige Rechnung: Rückgabewert 1" test $? -eq 1
    check "ungültige Rechnung: BR-O-02 genannt" grep -q "BR-O-02" /test/out/invalid.out

    # The window: checks the invoice named on its command line; its title then carries the verdict.
    Xvfb :7 -screen 0 1600x1000x24 -nolisten tcp >/test/out/xvfb.out 2>&1 &
    xvfb=$!
    # A chrooted process may not make the user namespace of WebEngine's sandbox.
    as_user env DISPLAY=:7 QTWEBENGINE_DISABLE_SANDBOX=1 belegwart "$VALID" >/test/out/window.out 2>&1 &
    window=$!
    title=""
    for _ in $(seq 240); do
        title=$(DISPLAY=:7 xwininfo -root -tree 2>/dev/null | grep -o '"valid.xml – [^"]*"' | head -n 1)
        [ -n "$title" ] && break
        kill -0 $window 2>/dev/null || break
        sleep 1
    done
    check "Fenster zeigt das Urteil im Titel ($title)" test "$title" = '"valid.xml – E-Rechnung gültig – Belegwart"'
    # SIGTERM closes the window as the user would; the status then names the signal.
    kill -TERM $window 2>/dev/null
    wait $window
    check "Fenster endet auf SIGTERM (143)" test $? -eq 143
    kill $xvfb 2>/dev/null
    wait $xvfb 2>/dev/null

    # The server as the unit starts it: its ExecStart line, as its user.
    unit=/lib/systemd/system/belegwart-server.service
    exec_start=$(sed -n 's/^ExecStart=//p' $unit)
    user=$(sed -n 's/^User=//p' $unit)
    check "Unit: ExecStart nennt /usr/bin/belegwart-server ($exec_start)" \
        sh -c 'case "$1" in /usr/bin/belegwart-server\ *) true ;; *) false ;; esac' _ "$exec_start"
    check "Systembenutzer $user angelegt" sh -c 'getent passwd "$1" >/dev/null' _ "$user"
    address=$(echo "$exec_start" | sed -n 's/.*--listen \([^ ]*\).*/\1/p')
    # shellcheck disable=SC2086
    setpriv --reuid="$user" --regid="$user" --init-groups env -i PATH=/usr/bin:/bin TMPDIR=/tmp \
        $exec_start >/test/out/server.out 2>&1 &
    server=$!
    ready=""
    for _ in $(seq 120); do
        ready=$(curl -s -o /dev/null -w '%{http_code}' "http://$address/server/ready")
        [ "$ready" = 200 ] && break
        kill -0 $server 2>/dev/null || break
        sleep 1
    done
    check "Server bereit (/server/ready: $ready)" test "$ready" = 200
    check "Server gesund (/server/health)" sh -c 'curl -fsS "http://$1/server/health" | grep -q ":status>UP<"' _ "$address"
    code=$(curl -s -o /test/out/check.json -w '%{http_code}' -H 'Accept: application/json' \
        --data-binary @"$INVALID" "http://$address/ungueltig.xml")
    check "Server: ungültige Rechnung 406" test "$code" = 406
    check "Server: Urteil im JSON" grep -q '"bottomLine"' /test/out/check.json
    check "Server läuft als $user" test "$(ps -o user= -p $server 2>/dev/null || stat -c %U /proc/$server)" = "$user"
    kill -TERM $server
    wait $server
    check "Server endet auf SIGTERM mit 0" test $? -eq 0
}

phase_purge() {
    for p in $OURS; do dpkg -L "$p"; done | sort -u >/test/out/ours.paths
    apt-get purge -y -q $OURS >/test/out/purge.out 2>&1
    check "apt-get purge: Rückgabewert 0" test $? -eq 0
    check "keines unserer Pakete mehr bekannt" sh -c '! dpkg -l "$@" 2>/dev/null | grep -q "^[a-z][a-z] "' _ $OURS
    all_paths >/test/out/after.paths
    # Left: what our packages held, was not there before them (folders like /usr/bin were) and
    # no other package holds (hicolor-icon-theme, come in with Qt, holds the icon folders).
    comm -12 /test/out/ours.paths /test/out/after.paths | comm -23 - /test/out/before.paths |
        while read -r path; do dpkg -S "$path" >/dev/null 2>&1 || echo "$path"; done >/test/out/left.paths
    check "nichts der Pakete übrig ($(wc -l </test/out/left.paths) Pfade)" test ! -s /test/out/left.paths
    comm -13 /test/out/before.paths /test/out/after.paths | grep -i belegwart >/test/out/named.paths
    check "keine neue Datei mit unserem Namen ($(wc -l </test/out/named.paths))" test ! -s /test/out/named.paths
}

"phase_$1"
if [ "$failed" -ne 0 ]; then
    for f in /test/out/*.out; do
        echo "--- $f"
        tail -n 25 "$f"
    done
    cat /test/out/left.paths /test/out/named.paths 2>/dev/null | head -n 30
fi
finish
