# Sourced by the benchmark scripts, from the project folder: the build, its programs and tools,
# the test data, and the checks that they are there.
# Environment: BELEGWART_BUILD_DIR (default build), BELEGWART_DISTRIBUTION (default
# $BELEGWART_BUILD_DIR/bin/Distribution), BELEGWART_TESTDATA (default ../shared/testdata).
BUILD=${BELEGWART_BUILD_DIR:-build}
CLI=$BUILD/bin/belegwart-cli
SERVER=$BUILD/bin/belegwart-server
WINDOW=$BUILD/bin/belegwart
DIST=${BELEGWART_DISTRIBUTION:-$BUILD/bin/Distribution}
DATA=${BELEGWART_TESTDATA:-../shared/testdata}

# need_program FILE: stop when the build lacks it.
need_program() {
    [ -x "$1" ] || { echo "$(basename "$1") fehlt: $1 (erst bauen: tools/setup.sh)" >&2; exit 2; }
}
# need_engine: stop when the distribution has no engine.
need_engine() {
    [ -f "$DIST/engine/belegwart-engine.jar" ] || { echo "Engine fehlt in $DIST (installtools.sh)" >&2; exit 2; }
}
# need_distribution: stop when the distribution is not installed.
need_distribution() {
    [ -f "$DIST/.installed" ] || { echo "Distribution nicht installiert: $DIST/installtools.sh ausführen" >&2; exit 2; }
}
# built_bench TARGET: build a compiled benchmark of bench/CMakeLists.txt and print its path.
built_bench() {
    cmake --build "$BUILD" --target "$1" >&2 || { echo "$1 lässt sich nicht bauen" >&2; exit 2; }
    find "$BUILD" -name "$1" -type f -perm -u+x | head -n 1
}
