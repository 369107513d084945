// Times the three tool runs of one invoice through the runner, as the test run makes them:
// ValidateFile, VisualizeFile, VisualizeFileAsPdf. Prints one line per run: name, seconds,
// and whether the run delivered its product. Judges nothing.
//
//   distribution_bench DISTRIBUTION INVOICE ubl|cii 23x|30x

#include "core/runner/IXRechnungValidationHelperJava.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
using belegwart::runner::XRechnungValidationHelperJavaPtr;

XRechnungValidationHelperJavaPtr Runner(const std::string& dist, const std::string& version) {
    return belegwart::runner::GetXRechnungValidationHelperJava()
        ->SetJavaRuntimeEnvironmentPath(dist + "/java")
        ->SetValidatorLibPath(dist + "/validator")
        ->SetValidatorConfigurationPath(dist + "/validator-configuration" + version)
        ->SetVisualizationLibPath(dist + "/visualization30x")
        ->SetFopLibPath(dist + "/apache-fop");
}

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "Aufruf: distribution_bench DISTRIBUTION RECHNUNG ubl|cii 23x|30x\n");
        return 2;
    }
    const std::string dist = argv[1];
    const std::string invoice = argv[2];
    const bool ubl = std::string(argv[3]) == "ubl";
    const std::string version = argv[4];
    std::string output;

    auto start = Clock::now();
    std::string xml;
    std::string html;
    Runner(dist, version)->ValidateFile(invoice, output, xml, html);
    std::printf("validate %.3f %d\n", Since(start), !xml.empty() && !html.empty());

    start = Clock::now();
    std::string rendering;
    Runner(dist, version)->VisualizeFile(invoice, ubl, output, rendering);
    std::printf("html %.3f %d\n", Since(start), !rendering.empty());

    start = Clock::now();
    std::unique_ptr<belegwart::text::ByteBuffer> pdf;
    Runner(dist, version)->VisualizeFileAsPdf(invoice, ubl, output, pdf);
    std::printf("pdf %.3f %d\n", Since(start), pdf != nullptr);
    return 0;
}
