#pragma once
// Which attachment of a ZUGFeRD/Factur-X PDF is the invoice. The first one often is not: real
// Factur-X files carry a delivery note or another PDF before "factur-x.xml".

#include "core/pdf/PdfAttachments.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace belegwart::pdf {

// How the invoice attachment was found, in the order the rules are tried.
enum class InvoiceAttachmentRule {
    AfRelationship, // the catalog's /AF lists it with /AFRelationship /Data or /Alternative
    StandardName,   // factur-x.xml, zugferd-invoice.xml, xrechnung.xml (letter case ignored)
    FirstXml,       // no attachment is named as the invoice: the first XML attachment
};

struct InvoiceAttachmentChoice {
    std::size_t Index = 0;
    InvoiceAttachmentRule Rule = InvoiceAttachmentRule::FirstXml;
};

// Only attachments whose file name ends in ".xml" (letter case ignored) are candidates. Of
// those named in /AF the first in /AF order wins; else the first with a standard name, else
// the first XML attachment, both in the PDF's order. Nothing when no attachment is XML.
std::optional<InvoiceAttachmentChoice> ChooseInvoiceAttachment(const std::vector<PdfAttachment>& attachments);

// German, for the Info log: why this attachment, e.g. "im PDF als Rechnung ausgewiesen (/AF,
// AFRelationship /Alternative)".
std::string DescribeRule(const InvoiceAttachmentChoice& choice,
                         const std::vector<PdfAttachment>& attachments);

} // namespace belegwart::pdf
