#!/bin/sh
# Builds the libFuzzer targets of fuzz/ with clang, ASan and UBSan in build-fuzz/ and runs each.
#
#   tools/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS is the run time of each target (default 1800, the long run; test.sh gives each 20).
# TARGET names targets without the "fuzz_" prefix (default: all). Seeds are copied at run time
# from the test data (BELEGWART_TESTDATA_DIR, default ../shared/testdata beside the checkout)
# and fuzz/seeds/; what a target finds new stays in build-fuzz/corpus/TARGET for the next run.
# An input that crashes a target, trips a sanitizer or breaks one of its checks is kept in
# build-fuzz/findings/TARGET/ and the script ends with 1. The figures of every run (executions
# per second, libFuzzer's cov and ft) land in build-fuzz/fuzz-summary.tsv.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)

SECONDS_PER_TARGET=${1:-1800}
[ $# -gt 0 ] && shift
TARGETS=${*:-"xml_version pdf_attachments guideline_rewrite validation_report readable_place engine_protocol"}
BUILD=${BELEGWART_FUZZ_BUILD_DIR:-build-fuzz}
TESTDATA=${BELEGWART_TESTDATA_DIR:-$ROOT/../shared/testdata}

# What the fuzz build needs, also when this script runs on a fresh machine without test.sh.
PACKAGES="clang libclang-rt-14-dev cmake ninja-build pkg-config libxml2-dev libqpdf-dev qpdf nlohmann-json3-dev"
# shellcheck disable=SC2086
tools/install-packages.sh $PACKAGES

if [ ! -f "$BUILD/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DBELEGWART_FUZZ=ON >/dev/null
fi
cmake --build "$BUILD"

# Seeds, copied anew on every run: the test data does not belong in the corpus folder.
SEEDS=$BUILD/seeds
rm -rf "$SEEDS"
mkdir -p "$SEEDS"
copy_seeds() { # target, then files
    target=$1
    shift
    mkdir -p "$SEEDS/$target"
    for f in "$@"; do
        [ -f "$f" ] && cp "$f" "$SEEDS/$target/$(echo "$f" | tr '/' '_')"
    done
    return 0
}
if [ -d "$TESTDATA" ]; then
    xmls=$(find "$TESTDATA" -name '*.xml' | sort)
    # shellcheck disable=SC2086
    copy_seeds xml_version $xmls
    # shellcheck disable=SC2086
    copy_seeds guideline_rewrite $xmls
    # shellcheck disable=SC2086
    copy_seeds pdf_attachments $(find "$TESTDATA/zugferd-pdf" -name '*.pdf' | sort)
else
    echo "Keine Testdaten unter $TESTDATA: nur die Keime aus fuzz/seeds/" >&2
fi
for dir in fuzz/seeds/*/; do
    target=$(basename "$dir")
    # shellcheck disable=SC2046
    copy_seeds "$target" $(find "$dir" -type f | sort)
done
# Small PDFs with one attachment, written by qpdf: one compressed, one in its plain QDF form,
# whose objects a mutation can change one by one.
if command -v qpdf >/dev/null 2>&1; then
    mkdir -p "$SEEDS/pdf_attachments"
    tmp=$(mktemp -d)
    printf '<?xml version="1.0"?><r/>\n' >"$tmp/factur-x.xml"
    qpdf --empty --add-attachment "$tmp/factur-x.xml" --mimetype=text/xml -- "$SEEDS/pdf_attachments/qpdf.pdf"
    qpdf --qdf --empty --add-attachment "$tmp/factur-x.xml" --mimetype=text/xml -- "$SEEDS/pdf_attachments/qpdf-qdf.pdf"
    rm -rf "$tmp"
fi

dictionary() {
    case $1 in
    xml_version | guideline_rewrite | validation_report) echo "$ROOT/fuzz/dictionaries/xml.dict" ;;
    pdf_attachments) echo "$ROOT/fuzz/dictionaries/pdf.dict" ;;
    engine_protocol) echo "$ROOT/fuzz/dictionaries/json.dict" ;;
    *) echo "" ;;
    esac
}

SUMMARY=$BUILD/fuzz-summary.tsv
printf 'target\tseconds\truns\texec/s\tcov\tft\tcorpus\tresult\n' >"$SUMMARY"
failed=""
for target in $TARGETS; do
    mkdir -p "$BUILD/corpus/$target" "$BUILD/findings/$target" "$SEEDS/$target"
    log=$BUILD/findings/$target.log
    dict=$(dictionary "$target")
    echo "Fuzz-Ziel $target: $SECONDS_PER_TARGET s"
    result=ok
    # shellcheck disable=SC2086
    "$BUILD/fuzz/fuzz_$target" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$BUILD/findings/$target/" ${dict:+-dict="$dict"} \
        "$BUILD/corpus/$target" "$SEEDS/$target" >"$log" 2>&1 || result=FEHLER
    status=$(grep -E '^#[0-9]+' "$log" | grep 'cov:' | tail -n 1)
    cov=$(echo "$status" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
    ft=$(echo "$status" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
    corpus=$(echo "$status" | sed -n 's/.* corp: \([^ ]*\).*/\1/p')
    runs=$(sed -n 's/^stat::number_of_executed_units: //p' "$log")
    speed=$(sed -n 's/^stat::average_exec_per_sec: //p' "$log")
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$target" "$SECONDS_PER_TARGET" "${runs:-?}" "${speed:-?}" \
        "${cov:-?}" "${ft:-?}" "${corpus:-?}" "$result" >>"$SUMMARY"
    if [ "$result" != ok ]; then
        failed="$failed $target"
        echo "Fuzz-Ziel $target hat einen Fund (Eingabe in $BUILD/findings/$target/):" >&2
        grep -E 'ERROR|SUMMARY|Eigenschaft verletzt|runtime error|Test unit written' "$log" | head -n 20 >&2
        # A CI machine keeps nothing: small inputs go into the log, to be taken from there.
        for input in "$BUILD/findings/$target"/*; do
            [ -f "$input" ] && [ "$(wc -c <"$input")" -le 4096 ] || continue
            echo "$(basename "$input") (base64):" >&2
            base64 "$input" >&2
        done
    fi
done
column -t -s "$(printf '\t')" "$SUMMARY" 2>/dev/null || cat "$SUMMARY"
if [ -n "$failed" ]; then
    echo "Funde in:$failed" >&2
    exit 1
fi
