#pragma once
// The stage an invoice test run is in, as its progress positions tell it (5 validation, 50 HTML,
// 80 PDF, 95 done), for front ends that name it rather than draw a bar.

#include <functional>
#include <string>

namespace belegwart::workflow {

enum class CheckStage { Preparing, Validation, Html, Pdf, Finishing };

// The stage that begins at a progress position of the test run.
CheckStage StageAtProgress(int position);

// "Validierung", "HTML-Darstellung", …
const char* CheckStageName(CheckStage stage);

// Told the file (as given) and its new stage; called on the thread that checks the file.
using StageListener = std::function<void(const std::string& file, CheckStage stage)>;

} // namespace belegwart::workflow
