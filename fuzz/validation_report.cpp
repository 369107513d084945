// The validator's report read by both readers: the verdict with the counts, and the list of
// findings. Where the text is a report, both count the same errors and warnings; every
// finding's place can be made readable.

#include "FuzzSupport.h"

#include "core/report/Findings.h"
#include "core/report/ReadablePlace.h"
#include "core/report/ValidationReport.h"

using namespace belegwart;
using namespace belegwart::report;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ValidationReport::InitForThreads();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Bytes(data, size);
    const ReportSummary summary = ValidationReport::Read(text);
    const std::vector<Finding> findings = ReadFindings(text);
    if (summary.verdict != Verdict::None || summary.errors > 0 || summary.warnings > 0) {
        int errors = 0;
        int warnings = 0;
        for (const Finding& finding : findings) {
            errors += finding.level == FindingLevel::Error;
            warnings += finding.level == FindingLevel::Warning;
        }
        FUZZ_CHECK(errors == summary.errors);
        FUZZ_CHECK(warnings == summary.warnings);
    }
    const BusinessTerms terms;
    for (const Finding& finding : findings)
        (void)MakeReadablePlace(finding.location, finding.message, terms).Text();
    return 0;
}
