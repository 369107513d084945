/*
 * Turns the prolog finding for a file into a rendering's refusal text. No declaration gives
 * nothing, a declaration gives the fixed DOCTYPE refusal, and an unreadable prolog gives its text
 * with the reader's reason in brackets.
 */
#include "core/runner/DocumentTypeCheck.h"

#include "core/runner/ToolRunnerBase.h"
#include "core/xml/DocumentTypeDeclaration.h"

namespace belegwart::runner {

std::optional<std::string> RenderingRefusal(const std::filesystem::path& file) {
    const xml::DocumentTypeFinding finding = xml::FindDocumentTypeDeclaration(file);
    switch (finding.answer) {
    case xml::DocumentTypeAnswer::None:
        return std::nullopt;
    case xml::DocumentTypeAnswer::Declared:
        return std::string(ToolRunnerBase::kDoctypeRefused);
    case xml::DocumentTypeAnswer::Unreadable:
        break;
    }
    return std::string(ToolRunnerBase::kPrologUnreadable) + " (" + finding.reason + ")";
}

} // namespace belegwart::runner
