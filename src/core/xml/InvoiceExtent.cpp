/*
 * Measures an invoice in one SAX pass. It counts UBL and CII line elements by namespace and local
 * name, and sums the bytes of character data, skipping everything inside elements whose name ends
 * in "BinaryObject". The handlers reach the running Count through the parser context's _private
 * pointer, which is set before parsing. Complete is set only when parsing finishes well-formed
 * with no stream failure; earlier failures return the extent as it was initialised.
 */
#include "core/xml/InvoiceExtent.h"

#include "core/xml/LibXmlSupport.h"

#include <cstring>
#include <fstream>
#include <string_view>

namespace belegwart::xml {

namespace {

constexpr std::string_view UblAggregates =
    "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2";
constexpr std::string_view CiiComponents =
    "urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100";

struct Count {
    InvoiceExtent extent;
    // Nesting is counted: every element inside a binary object raises it too, so each end tag
    // lowers it by one, and text stays excluded until the outermost binary element closes.
    int binaryDepth = 0; // > 0 inside an element whose name ends in "BinaryObject"
};

// libxml2's own handlers (document, DTD) take the parser context as their data; ours find the
// count through it.
Count& CountOf(void* context) {
    return *static_cast<Count*>(static_cast<xmlParserCtxt*>(context)->_private);
}

std::string_view View(const xmlChar* s) {
    return s == nullptr ? std::string_view() : std::string_view(libxml::Chars(s));
}

// The namespace must match exactly, and the prefix does not matter. UBL counts both InvoiceLine
// and CreditNoteLine.
bool IsLine(std::string_view uri, std::string_view local) {
    if (uri == UblAggregates)
        return local == "InvoiceLine" || local == "CreditNoteLine";
    return uri == CiiComponents && local == "IncludedSupplyChainTradeLineItem";
}

void Start(void* data, const xmlChar* local, const xmlChar*, const xmlChar* uri, int, const xmlChar**, int,
           int, const xmlChar**) {
    Count& count = CountOf(data);
    const std::string_view name = View(local);
    // A line element inside a binary object is not counted, and a binary object itself never
    // counts as a line.
    if (count.binaryDepth > 0 || name.ends_with("BinaryObject"))
        ++count.binaryDepth;
    else if (IsLine(View(uri), name))
        ++count.extent.Lines;
}

void End(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
    Count& count = CountOf(data);
    if (count.binaryDepth > 0)
        --count.binaryDepth;
}

void Text(void* data, const xmlChar*, int length) {
    Count& count = CountOf(data);
    // Text of one node may arrive in several chunks; each adds its length in bytes, so the sum is
    // the same. CDATA is counted the same way.
    if (count.binaryDepth == 0 && length > 0)
        count.extent.TextBytes += static_cast<std::uint64_t>(length);
}

} // namespace

InvoiceExtent MeasureInvoice(const std::string& file) {
    libxml::EnsureInitialised();
    Count count;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return count.extent;
    int options = libxml::kParseOptions;
    try {
        options = libxml::ParseOptionsFor(in);
    } catch (const std::ios_base::failure&) {
        return count.extent;
    }
    xmlSAXHandler sax{};
    xmlSAXVersion(&sax, 2);
    sax.startElementNs = &Start;
    sax.endElementNs = &End;
    sax.characters = &Text;
    sax.cdataBlock = &Text;
    // Ignorable whitespace is not counted, and libxml2's error output is silenced.
    sax.ignorableWhitespace = [](void*, const xmlChar*, int) {};
    sax.serror = [](void*, xmlError*) {};
    libxml::StreamInput input(in);
    libxml::ParserCtxtPtr ctxt(xmlCreateIOParserCtxt(&sax, nullptr, &libxml::StreamInput::Read, nullptr,
                                                     &input, XML_CHAR_ENCODING_NONE));
    if (!ctxt)
        return count.extent;
    // Set before parsing, because the handlers read it from the first callback.
    ctxt->_private = &count;
    xmlCtxtUseOptions(ctxt.get(), options);
    xmlParseDocument(ctxt.get());
    // Takes ownership of any document the default document handlers built, so it is freed when doc
    // goes out of scope.
    const libxml::DocPtr doc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    // The counts gathered before a parse error are still returned, with Complete false.
    count.extent.Complete = ctxt->wellFormed != 0 && !input.failed();
    return count.extent;
}

} // namespace belegwart::xml
