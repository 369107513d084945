/*
 * Picks, from a PDF's attachment list, the one that holds the invoice XML, and says why in German.
 * ChooseInvoiceAttachment makes one pass over the list and keeps a candidate for each of the three
 * rules, then returns the strongest rule that found one. DescribeRule turns that choice back into
 * a log text. It must be given the same list, because it reads the chosen entry's relationship
 * from it.
 */
#include "core/pdf/InvoiceAttachment.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace belegwart::pdf {

namespace {

constexpr std::array<std::string_view, 3> StandardNames = {"factur-x.xml", "zugferd-invoice.xml",
                                                           "xrechnung.xml"};

// Only ASCII letters are folded; bytes of other characters, such as UTF-8 umlauts, stay as they
// are.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// "Invoice.XML" counts, and so does a bare ".xml"; "x.xml.pdf" does not.
bool IsXmlName(const std::string& name) {
    const std::string lower = Lower(name);
    return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".xml") == 0;
}

bool IsStandardName(const std::string& name) {
    const std::string lower = Lower(name);
    return std::find(StandardNames.begin(), StandardNames.end(), lower) != StandardNames.end();
}

// Entries that /AF does not list have position -1, so a relationship only counts when the catalog
// lists the file spec; "Source" and other relationships never count.
bool NamedInAf(const PdfAttachment& attachment) {
    return attachment.AfPosition >= 0 &&
           (attachment.AfRelationship == "Data" || attachment.AfRelationship == "Alternative");
}

} // namespace

std::optional<InvoiceAttachmentChoice>
ChooseInvoiceAttachment(const std::vector<PdfAttachment>& attachments) {
    std::optional<InvoiceAttachmentChoice> byAf;
    std::optional<std::size_t> byName;
    std::optional<std::size_t> firstXml;
    for (std::size_t i = 0; i < attachments.size(); ++i) {
        const PdfAttachment& attachment = attachments[i];
        if (!IsXmlName(attachment.FileName)) {
            continue;
        }
        // Example: positions 2 and then 0 make the second entry replace the first. The strict
        // less-than keeps the earlier attachment in PDF order when two entries share a position.
        if (NamedInAf(attachment) && (!byAf || attachment.AfPosition < attachments[byAf->Index].AfPosition)) {
            byAf = InvoiceAttachmentChoice{i, InvoiceAttachmentRule::AfRelationship};
        }
        // Only the first standard name is kept: a later "factur-x.xml" does not displace an
        // earlier "xrechnung.xml".
        if (!byName && IsStandardName(attachment.FileName)) {
            byName = i;
        }
        if (!firstXml) {
            firstXml = i;
        }
    }
    if (byAf) {
        return byAf;
    }
    if (byName) {
        return InvoiceAttachmentChoice{*byName, InvoiceAttachmentRule::StandardName};
    }
    if (firstXml) {
        return InvoiceAttachmentChoice{*firstXml, InvoiceAttachmentRule::FirstXml};
    }
    return std::nullopt;
}

std::string DescribeRule(const InvoiceAttachmentChoice& choice,
                         const std::vector<PdfAttachment>& attachments) {
    switch (choice.Rule) {
    case InvoiceAttachmentRule::AfRelationship:
        return "im PDF als Rechnung ausgewiesen (/AF, AFRelationship /" +
               attachments[choice.Index].AfRelationship + ")";
    case InvoiceAttachmentRule::StandardName:
        return "Standardname einer Rechnungsanlage";
    case InvoiceAttachmentRule::FirstXml:
        break;
    }
    return "keine Anlage ist als Rechnung ausgewiesen, daher die erste XML-Anlage";
}

} // namespace belegwart::pdf
