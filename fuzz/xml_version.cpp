// Version detection and root-element reading on arbitrary bytes. The streaming detection must
// answer as the detection on the loaded document does (both fail, or both give one version),
// and a document that loads has the root element that ReadRootElement reads.

#include "FuzzSupport.h"

#include "core/Error.h"
#include "core/xml/InvoiceSyntax.h"
#include "core/xml/TXRechnungValidationHelper.h"
#include "core/xml/XmlDocument.h"

#include <optional>
#include <sstream>

using namespace belegwart;
using namespace belegwart::xml;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    InitialiseXmlLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(fuzz::Bytes(data, size));

    std::optional<TXRechnungVersion> streamed;
    try {
        std::istringstream in(bytes);
        streamed = TXRechnungValidationHelper::GetXRechnungVersion(in);
    } catch (const XmlError&) {
    }

    XmlDocument document;
    std::optional<TXRechnungVersion> loaded;
    try {
        std::istringstream in(bytes);
        document = XmlDocument::LoadFromStream(in);
        loaded = TXRechnungValidationHelper::GetXRechnungVersion(document);
    } catch (const XmlError&) {
    }
    FUZZ_CHECK(streamed.has_value() == loaded.has_value());
    FUZZ_CHECK(!streamed || *streamed == *loaded);

    const auto file = fuzz::WriteScratch(bytes);
    std::optional<RootElement> root;
    try {
        root = ReadRootElement(file.string());
    } catch (const XmlError&) {
    }
    if (document && document.Active() && document.DocumentElement()) {
        FUZZ_CHECK(root.has_value());
        FUZZ_CHECK(root->QualifiedName == document.DocumentElement().QualifiedName());
    }
    if (root) {
        const auto colon = root->QualifiedName.find(':');
        const std::string local =
            colon == std::string::npos ? root->QualifiedName : root->QualifiedName.substr(colon + 1);
        FUZZ_CHECK(root->Syntax == ClassifyRootElement(root->NamespaceUri, local));
    }
    return 0;
}
