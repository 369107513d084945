#!/bin/sh
# installtools.sh: a second run changes nothing; a wrong pinned checksum stops the run and leaves
# the previous distribution untouched; a machine without Java is told so in German.
# The last two run on a copy, offline against the installed Maven repository.
# Usage: install_test.sh DISTRIBUTION TESTDATA FIXTURES
DIST=$1
. "$(dirname "$0")/common.sh"
skip_unless_installed
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Every file of the distribution with its content and time, the log and Maven's files aside.
snapshot() {
    (cd "$1" && find . -path ./.m2 -prune -o ! -name install.log ! -name .install.lock -print | LC_ALL=C sort |
        while IFS= read -r f; do
            if [ -f "$f" ] && [ ! -L "$f" ]; then
                echo "$f $(sha256sum <"$f" | cut -d' ' -f1) $(stat -c %Y "$f")"
            else
                echo "$f $(readlink "$f")"
            fi
        done)
}

# A first run brings the installation up to date with the current sources (a no-op after set-up).
(cd "$WORK" && "$DIST/installtools.sh" >"$WORK/first.out" 2>&1)
check "erster Lauf: Rückgabewert 0" test $? -eq 0
snapshot "$DIST" >"$WORK/before"
(cd "$WORK" && "$DIST/installtools.sh" >"$WORK/second.out" 2>&1)
check "zweiter Lauf: Rückgabewert 0" test $? -eq 0
snapshot "$DIST" >"$WORK/after"
check "zweiter Lauf ändert nichts" cmp -s "$WORK/before" "$WORK/after"
check "zweiter Lauf lädt nichts" sh -c '! grep -q "Lade" "$1"' _ "$WORK/second.out"
check "zweiter Lauf schreibt in install.log" sh -c 'tail -n 1 "$1" | grep -q "nichts zu tun"' _ "$DIST/install.log"

# Java alone suffices for a complete distribution: no Maven on the search path.
NOMAVEN=$WORK/nomaven-bin
mkdir "$NOMAVEN"
for d in /usr/local/bin /usr/bin /bin; do
    for f in "$d"/*; do
        n=${f##*/}
        case $n in mvn | mvnDebug) continue ;; esac
        [ -e "$NOMAVEN/$n" ] || ln -s "$f" "$NOMAVEN/$n"
    done
done
(cd "$WORK" && PATH=$NOMAVEN sh "$DIST/installtools.sh" >"$WORK/nomaven.out" 2>&1)
check "ohne Maven: vollständige Distribution bleibt, Rückgabewert 0" test $? -eq 0
check "ohne Maven: nichts zu tun" grep -q "nichts zu tun" "$WORK/nomaven.out"

# A copy of the installed distribution (without its Maven repository).
COPY=$WORK/Distribution
mkdir "$COPY"
(cd "$DIST" && find . -mindepth 1 -maxdepth 1 ! -name .m2 ! -name install.log -exec cp -a {} "$COPY/" \;)

# No Java on the search path: every command of /usr/bin and /bin except the Java ones and Maven.
NOJAVA=$WORK/nojava-bin
mkdir "$NOJAVA"
for d in /usr/local/bin /usr/bin /bin; do
    for f in "$d"/*; do
        n=${f##*/}
        case $n in java | mvn | mvnDebug) continue ;; esac
        [ -e "$NOJAVA/$n" ] || ln -s "$f" "$NOJAVA/$n"
    done
done
(cd "$COPY" && PATH=$NOJAVA sh ./installtools.sh >"$WORK/nojava.out" 2>&1)
check "ohne Java: Rückgabewert nicht 0" test $? -ne 0
check "ohne Java: deutsche Meldung nennt Java" grep -q "Es fehlen: Java (java)" "$WORK/nojava.out"
check "ohne Java: Meldung sagt, wie es zu installieren ist" grep -q "sudo apt-get install default-jre-headless maven" "$WORK/nojava.out"
check "ohne Java: Meldung steht in install.log" grep -q "Es fehlen: Java (java)" "$COPY/install.log"

# A wrong pinned checksum for FOP: the run stops, the copy stays as it was.
sed 's/^[0-9a-f]\{64\}\(  fop-2\.8\.jar\)$/0000000000000000000000000000000000000000000000000000000000000000\1/' \
    "$COPY/checksums.sha256" >"$WORK/sums" && cat "$WORK/sums" >"$COPY/checksums.sha256"
check "Prüfsumme in der Kopie verfälscht" grep -q "^0\{64\}  fop-2.8.jar" "$COPY/checksums.sha256"
snapshot "$COPY" >"$WORK/copy-before"
(cd "$COPY" && BELEGWART_M2_REPO=$DIST/.m2 BELEGWART_MVN_ARGS=-o ./installtools.sh >"$WORK/badsum.out" 2>&1)
check "falsche Prüfsumme: Rückgabewert nicht 0" test $? -ne 0
check "falsche Prüfsumme: Meldung nennt die Datei" grep -q "Prüfsumme (SHA-256) stimmt nicht.*fop-2\.8\.jar" "$WORK/badsum.out"
check "falsche Prüfsumme: bisherige Distribution bleibt" grep -q "bisherige Distribution bleibt unverändert" "$WORK/badsum.out"
snapshot "$COPY" >"$WORK/copy-after"
check "falsche Prüfsumme: Kopie unverändert" cmp -s "$WORK/copy-before" "$WORK/copy-after"
check "falsche Prüfsumme: kein Staging-Ordner bleibt" sh -c '! ls -d "$1"/.staging.* >/dev/null 2>&1' _ "$COPY"

# With the right checksums again, the copy is installed anew over its previous tools (offline,
# from the installed repository): the swap of every folder, and the no-op run after it.
cp "$DIST/checksums.sha256" "$COPY/checksums.sha256"
rm -f "$COPY/validator/validationtool-1.5.0-standalone.jar"
(cd "$COPY" && BELEGWART_M2_REPO=$DIST/.m2 BELEGWART_MVN_ARGS=-o ./installtools.sh >"$WORK/again.out" 2>&1)
check "Neuinstallation über die bisherige: Rückgabewert 0" test $? -eq 0
check "Neuinstallation: Validator wieder da" test -f "$COPY/validator/validationtool-1.5.0-standalone.jar"
check "Neuinstallation: keine Reste im Ordner" sh -c 'test -z "$(ls -A "$1" | grep -e "^\.staging" -e "^target$")"' _ "$COPY"
(cd "$COPY" && ./installtools.sh >"$WORK/again2.out" 2>&1)
check "danach: nichts zu tun" grep -q "nichts zu tun" "$WORK/again2.out"
[ "$failed" -eq 0 ] || { echo "--- Ausgaben"; cat "$WORK/first.out" "$WORK/second.out" "$WORK/nojava.out" "$WORK/badsum.out" "$WORK/again.out" "$WORK/again2.out"; }
finish
