#pragma once
// Whether a file carries a document type declaration, as libxml2 itself parses the file: in the
// encoding it detects or the document declares (UTF-16, UTF-32, EBCDIC such as IBM037, ...),
// with entity substitution off and no network. Only the prolog is read, up to the first element.

#include <filesystem>
#include <string>

namespace belegwart::xml {

enum class DocumentTypeAnswer {
    None,       // the first element comes without a declaration before it
    Declared,   // an internal or external subset: <!DOCTYPE ...>
    Unreadable, // libxml2 cannot read the prolog (an unknown encoding, broken markup, no element)
};

struct DocumentTypeFinding {
    DocumentTypeAnswer answer = DocumentTypeAnswer::Unreadable;
    std::string reason; // for Unreadable: libxml2's reason, in one line
};

// A file that cannot be opened is Unreadable.
DocumentTypeFinding FindDocumentTypeDeclaration(const std::filesystem::path& file);

} // namespace belegwart::xml
