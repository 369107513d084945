/*
 * Maps progress positions to the stage begun by then, and gives each stage its German name.
 */
#include "core/workflow/CheckStage.h"

namespace belegwart::workflow {

// Thresholds are tested from the highest down, so 79 gives Html, and 4 or any negative position
// gives Preparing.
CheckStage StageAtProgress(int position) {
    if (position >= 95)
        return CheckStage::Finishing;
    if (position >= 80)
        return CheckStage::Pdf;
    if (position >= 50)
        return CheckStage::Html;
    if (position >= 5)
        return CheckStage::Validation;
    return CheckStage::Preparing;
}

const char* CheckStageName(CheckStage stage) {
    switch (stage) {
    case CheckStage::Preparing:
        return "Vorbereitung";
    case CheckStage::Validation:
        return "Validierung";
    case CheckStage::Html:
        return "HTML-Darstellung";
    case CheckStage::Pdf:
        return "PDF-Darstellung";
    case CheckStage::Finishing:
        return "Abschluss";
    }
    return "";
}

} // namespace belegwart::workflow
