# Shared by the distribution tests: sourced with DIST set. Prints one line per check and keeps
# the count; finish() ends with "N passed, N failed".
passed=0
failed=0

ok() {
    passed=$((passed + 1))
    echo "ok   - $*"
}

not_ok() {
    failed=$((failed + 1))
    echo "FAIL - $*"
}

# check DESCRIPTION COMMAND...: passes when the command succeeds.
check() {
    what=$1
    shift
    if "$@"; then ok "$what"; else not_ok "$what"; fi
}

skip_unless_installed() {
    if [ ! -f "$DIST/.installed" ] || [ ! -x "$DIST/java/bin/java" ]; then
        echo "SKIP: keine installierte Distribution in $DIST (installtools.sh ausführen)"
        exit 77
    fi
}

finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit $?
}

JAVA=$DIST/java/bin/java
V=$DIST/validator/
F=$DIST/apache-fop/
# The class paths exactly as the runner composes them.
SAXON_CP=${V}libs/Saxon-HE-11.4.jar:${V}libs/xmlresolver-4.4.3.jar
FOP_LIBS="batik-all-1.16.jar commons-io-2.11.0.jar commons-logging-1.0.4.jar fontbox-2.0.24.jar serializer-2.7.2.jar xml-apis-1.4.01.jar xml-apis-ext-1.3.04.jar xmlgraphics-commons-2.8.jar"
FOP_CP=${F}fop/build/fop.jar:
for j in $FOP_LIBS; do
    FOP_CP=$FOP_CP${F}fop/lib/$j:
done
