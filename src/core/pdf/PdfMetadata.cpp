/*
 * Opens a PDF with qpdf and returns its catalog's /Metadata stream decoded as text. It returns
 * nothing when there is no such stream, when it cannot be decoded, or when it exceeds 1'000'000
 * bytes. Every exception, qpdf's included and a missing file too, leaves as PdfError.
 */
#include "core/pdf/PdfMetadata.h"

#include "core/Error.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <exception>

namespace belegwart::pdf {

namespace {
constexpr std::size_t MaxMetadataBytes = 1'000'000;
}

std::optional<std::string> ReadXmpMetadata(const std::filesystem::path& pdfFile) {
    try {
        auto document = QPDF::create();
        document->setSuppressWarnings(true);
        document->processFile(pdfFile.c_str());
        QPDFObjectHandle metadata = document->getRoot().getKey("/Metadata");
        if (!metadata.isStream())
            return std::nullopt;
        // XMP streams are small and seldom compressed; the limit guards against one that is not.
        QPDFObjectHandle length = metadata.getDict().getKey("/Length");
        // /Length is the stored, still encoded size, so this refuses a large stream before it is
        // decoded. The check after decoding then catches a small stream that expands beyond the
        // limit.
        if (length.isInteger() && length.getIntValue() > static_cast<long long>(MaxMetadataBytes))
            return std::nullopt;
        auto data = metadata.getStreamData(qpdf_dl_generalized);
        if (!data || data->getSize() > MaxMetadataBytes)
            return std::nullopt;
        return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    } catch (const std::exception& e) {
        throw PdfError(pdfFile, std::string("Die PDF-Datei kann nicht gelesen werden: ") + e.what());
    }
}

} // namespace belegwart::pdf
