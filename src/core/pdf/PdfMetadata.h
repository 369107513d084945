#pragma once
// The XMP metadata of a PDF: the document catalog's /Metadata stream, unpacked.

#include <filesystem>
#include <optional>
#include <string>

namespace belegwart::pdf {

// Nothing when the PDF has no metadata stream or it cannot be unpacked within 1 MB. Throws
// PdfError when the file is no PDF that qpdf can read.
std::optional<std::string> ReadXmpMetadata(const std::filesystem::path& pdfFile);

} // namespace belegwart::pdf
