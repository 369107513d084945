#pragma once
// The file attachments of a PDF, read with qpdf, in the order the PDF lists them in its
// EmbeddedFiles name tree.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace belegwart::pdf {

struct PdfAttachment {
    std::string Key;      // the name-tree key
    std::string FileName; // the stored (preferred) file name: /UF, else /F
    std::vector<std::uint8_t> Bytes;
};

// All attachments with their content. Throws PdfError when the file is missing or is no
// PDF that qpdf can read; a PDF without attachments gives an empty list.
std::vector<PdfAttachment> ReadPdfAttachments(const std::filesystem::path& pdfFile);

} // namespace belegwart::pdf
