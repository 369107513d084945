#pragma once
// How much an invoice holds for a rendering: its lines and the text of its elements. Embedded
// attachments (binary objects) do not count: the renderings name them, they do not lay them out.

#include <cstdint>
#include <string>

namespace belegwart::xml {

struct InvoiceExtent {
    std::uint64_t Lines = 0;     // UBL invoice and credit note lines, CII trade line items
    std::uint64_t TextBytes = 0; // element text outside binary objects, in UTF-8 bytes
    bool Complete = false;       // the whole file was read as well-formed XML
};

// Reads the file once as a stream (no tree is built). A file that cannot be read or is not
// well-formed gives what was counted up to there, with Complete false; nothing is thrown.
InvoiceExtent MeasureInvoice(const std::string& file);

} // namespace belegwart::xml
