/*
 * Opens the file, lets libxml::ReadProlog read its prolog, and turns the result into a
 * DocumentTypeFinding.
 */
#include "core/xml/DocumentTypeDeclaration.h"

#include "core/platform/ErrorText.h"
#include "core/xml/LibXmlSupport.h"

#include <cerrno>
#include <fstream>

namespace belegwart::xml {

DocumentTypeFinding FindDocumentTypeDeclaration(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {DocumentTypeAnswer::Unreadable, platform::SystemErrorText(errno)};
    const libxml::Prolog prolog = libxml::ReadProlog(in);
    // The declaration is checked before readability, so a prolog that showed a DOCTYPE counts as
    // Declared even if reading failed later.
    if (prolog.documentType)
        return {DocumentTypeAnswer::Declared, {}};
    if (!prolog.readable)
        return {DocumentTypeAnswer::Unreadable, prolog.reason};
    return {DocumentTypeAnswer::None, {}};
}

} // namespace belegwart::xml
