#pragma once
// The file attachments of a PDF, read with qpdf, in the order the PDF lists them in its
// EmbeddedFiles name tree. Contents are unpacked through a sink that stops at a limit, so a
// few kilobytes of compressed data can never grow into gigabytes in memory.

#include "core/Error.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace belegwart::pdf {

// An attachment that unpacks to more bytes than this is refused (an invoice XML is far smaller).
inline constexpr std::uint64_t MaxAttachmentBytes = 50'000'000;

struct PdfAttachment {
    std::string Key;      // the name-tree key
    std::string FileName; // the stored (preferred) file name: /UF, else /F
    // The file spec's /AFRelationship without the slash ("Data", "Alternative", "Source", …)
    // and its first position in the document catalog's /AF array; empty and -1 when the
    // catalog's /AF does not list it.
    std::string AfRelationship;
    int AfPosition = -1;
    std::vector<std::uint8_t> Bytes; // filled by ReadPdfAttachments only
    bool TooLarge = false;           // ReadPdfAttachments: unpacks beyond the limit, Bytes left empty
};

// An attachment that unpacks to more than the limit; it was refused while unpacking.
class AttachmentTooLargeError : public PdfError {
public:
    AttachmentTooLargeError(std::filesystem::path pdfFile, std::string attachmentName, std::uint64_t limit);
    const std::string& attachmentName() const { return m_attachmentName; }
    std::uint64_t limit() const { return m_limit; }

private:
    std::string m_attachmentName;
    std::uint64_t m_limit;
};

// An open PDF: the attachments' names and roles at once, a content when asked for.
class PdfAttachmentReader {
public:
    // Throws PdfError when the file is missing or is no PDF that qpdf can read.
    explicit PdfAttachmentReader(const std::filesystem::path& pdfFile);
    ~PdfAttachmentReader();
    PdfAttachmentReader(PdfAttachmentReader&&) noexcept;
    PdfAttachmentReader& operator=(PdfAttachmentReader&&) noexcept;

    // In the PDF's order; Bytes are left empty. A PDF without attachments gives an empty list.
    const std::vector<PdfAttachment>& Attachments() const;
    // The unpacked content of Attachments()[index]. Throws AttachmentTooLargeError as soon as
    // more than limit bytes have come out of the filters, PdfError when it cannot be unpacked.
    std::vector<std::uint8_t> Content(std::size_t index, std::uint64_t limit = MaxAttachmentBytes) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// All attachments with their content. One beyond MaxAttachmentBytes comes with TooLarge set
// and no bytes. Throws PdfError when the file is missing, is no PDF that qpdf can read or an
// attachment cannot be unpacked; a PDF without attachments gives an empty list.
std::vector<PdfAttachment> ReadPdfAttachments(const std::filesystem::path& pdfFile);

} // namespace belegwart::pdf
