#!/bin/sh
# Sets everything up, runs all tests, then the unit tests again under ASan/UBSan, then the fuzz
# targets for a short while.
set -eu
cd "$(dirname "$0")"
tools/setup.sh
ctest --test-dir build --output-on-failure -j2

if [ "${BELEGWART_SKIP_SANITIZE:-0}" != 1 ]; then
    if [ ! -f build-asan/build.ninja ]; then
        cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBELEGWART_WERROR=ON \
            -DBELEGWART_SANITIZE=ON -DBELEGWART_BUILD_APP=OFF >/dev/null
    fi
    cmake --build build-asan
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir build-asan --output-on-failure -j2 -L unit
fi

# A short run of every fuzz target (about two minutes in all); tools/fuzz.sh runs them longer.
if [ "${BELEGWART_SKIP_FUZZ:-0}" != 1 ]; then
    tools/fuzz.sh 20
fi

# Formatting of our own sources.
find src tests fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format --dry-run --Werror
