#pragma once
// The rules that tie a ZUGFeRD/Factur-X PDF to its XML: the XMP metadata names the document
// type, version and conformance level, and the level is the XML's profile; the attachment has
// an allowed name and relationship (/AFRelationship, listed in the catalog's /AF); the XML is
// embedded once.

#include "core/pdf/PdfAttachments.h"
#include "core/runner/ProfileCheckResult.h"
#include "core/workflow/DocumentKind.h"

#include <optional>
#include <string>
#include <vector>

namespace belegwart::workflow {

// Findings with level "error", rule "HY-…" and a German message. xmp: the PDF's metadata,
// nothing when it has none; invoice: the index of the attachment taken as the invoice.
std::vector<runner::ProfileFinding> JudgeHybridRules(const std::optional<std::string>& xmp,
                                                     const std::vector<pdf::PdfAttachment>& attachments,
                                                     std::size_t invoice, const DocumentKind& kind);

} // namespace belegwart::workflow
