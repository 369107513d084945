#include "core/pdf/PdfAttachments.h"

#include "core/Error.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <exception>
#include <system_error>

namespace belegwart::pdf {

namespace {

// The name tree is walked directly: qpdf's embedded-file helper hands back a sorted map,
// which loses the order the PDF stores its attachments in.
QPDFObjectHandle EmbeddedFilesTree(QPDF& document) {
    QPDFObjectHandle root = document.getRoot();
    QPDFObjectHandle names = root.getKey("/Names");
    if (!names.isDictionary()) {
        return QPDFObjectHandle::newNull();
    }
    QPDFObjectHandle tree = names.getKey("/EmbeddedFiles");
    return tree.isDictionary() ? tree : QPDFObjectHandle::newNull();
}

PdfAttachment ReadOne(const std::string& key, QPDFObjectHandle fileSpec) {
    PdfAttachment attachment;
    attachment.Key = key;
    if (!fileSpec.isDictionary()) {
        attachment.FileName = key;
        return attachment;
    }
    QPDFFileSpecObjectHelper fileSpecHelper(fileSpec);
    attachment.FileName = fileSpecHelper.getFilename();
    QPDFObjectHandle stream = fileSpecHelper.getEmbeddedFileStream();
    if (stream.isStream()) {
        // The size comes from the data itself; a declared /Size may be wrong.
        std::shared_ptr<Buffer> data = stream.getStreamData(qpdf_dl_all);
        if (data && data->getSize() > 0) {
            const unsigned char* bytes = data->getBuffer();
            attachment.Bytes.assign(bytes, bytes + data->getSize());
        }
    }
    return attachment;
}

} // namespace

std::vector<PdfAttachment> ReadPdfAttachments(const std::filesystem::path& pdfFile) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(pdfFile, ec)) {
        throw PdfError(pdfFile, "Die PDF-Datei \"" + pdfFile.string() + "\" wurde nicht gefunden.");
    }
    std::vector<PdfAttachment> attachments;
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        document.processFile(pdfFile.c_str());
        QPDFObjectHandle tree = EmbeddedFilesTree(document);
        if (tree.isNull()) {
            return attachments;
        }
        QPDFNameTreeObjectHelper helper(tree, document);
        for (auto entry : helper) {
            attachments.push_back(ReadOne(entry.first, entry.second));
        }
    } catch (const PdfError&) {
        throw;
    } catch (const std::exception& e) {
        throw PdfError(pdfFile,
                       "Die PDF-Datei \"" + pdfFile.string() + "\" kann nicht gelesen werden: " + e.what());
    }
    return attachments;
}

} // namespace belegwart::pdf
