/*
 * Opens a PDF once with qpdf, lists its embedded files with their names and /AF roles, and unpacks
 * single contents on request. The PdfAttachmentReader constructor walks the EmbeddedFiles name
 * tree in stored order. It fills two parallel vectors in Impl: the public descriptions and the
 * qpdf file-spec handles, so an index into Attachments() also selects the handle Content needs.
 * Content pipes the stream through LimitedSink and maps every failure to PdfError or
 * AttachmentTooLargeError. ReadPdfAttachments combines both steps and marks too-large entries
 * instead of failing.
 */
#include "core/pdf/PdfAttachments.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFNameTreeObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <exception>
#include <stdexcept>
#include <system_error>

namespace belegwart::pdf {

namespace {

// The name tree is walked directly: qpdf's embedded-file helper hands back a sorted map,
// which loses the order the PDF stores its attachments in.
QPDFObjectHandle EmbeddedFilesTree(QPDF& document) {
    // A PDF without /Names, or without /EmbeddedFiles in it, gives a null handle, which the
    // constructor treats as having no attachments.
    QPDFObjectHandle root = document.getRoot();
    QPDFObjectHandle names = root.getKey("/Names");
    if (!names.isDictionary()) {
        return QPDFObjectHandle::newNull();
    }
    QPDFObjectHandle tree = names.getKey("/EmbeddedFiles");
    return tree.isDictionary() ? tree : QPDFObjectHandle::newNull();
}

// A file spec that is not a dictionary, such as a bare string, has no /UF or /F to read, so the
// name-tree key stands in as the file name.
std::string FileNameOf(QPDFObjectHandle fileSpec, const std::string& key) {
    if (!fileSpec.isDictionary()) {
        return key;
    }
    return QPDFFileSpecObjectHelper(fileSpec).getFilename();
}

// The first position of fileSpec in the catalog's /AF array: the same indirect object, or,
// where one side is a direct dictionary, the same file name.
int AfPositionOf(const std::vector<QPDFObjectHandle>& af, QPDFObjectHandle fileSpec,
                 const std::string& name) {
    // Example: with /AF [5 0 R, 9 0 R] and the indirect file spec 9 0 R, the result is 1; a spec
    // that is not listed gives -1.
    for (std::size_t i = 0; i < af.size(); ++i) {
        QPDFObjectHandle entry = af[i];
        const bool sameObject =
            fileSpec.isIndirect() && entry.isIndirect() && fileSpec.getObjGen() == entry.getObjGen();
        // Names are compared only when object identity cannot decide, because a direct dictionary
        // has no object number; two indirect objects with equal names but different numbers do not
        // match.
        const bool sameName = (!fileSpec.isIndirect() || !entry.isIndirect()) && entry.isDictionary() &&
                              FileNameOf(entry, "") == name;
        if (sameObject || sameName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string Relationship(QPDFObjectHandle fileSpec) {
    if (!fileSpec.isDictionary()) {
        return {};
    }
    QPDFObjectHandle relationship = fileSpec.getKey("/AFRelationship");
    if (!relationship.isName()) {
        return {};
    }
    // qpdf returns names with their leading slash, so "/Data" becomes "Data".
    const std::string name = relationship.getName();
    return name.empty() ? name : name.substr(1);
}

// The end of qpdf's decoding pipeline. It refuses the write that would go beyond the limit,
// so the filters stop there instead of unpacking the rest first.
class LimitedSink : public Pipeline {
public:
    LimitedSink(std::vector<std::uint8_t>& out, std::uint64_t limit)
        : Pipeline("attachment content", nullptr), m_out(out), m_limit(limit) {}

    void write(unsigned char const* data, size_t len) override {
        // The subtraction cannot wrap, because the vector never grows past the limit. Example:
        // with limit 10 and 8 bytes held, a write of 3 gives 3 > 2 and is refused. After the first
        // refusal every later write is refused too, so no chunk is appended once the limit has
        // been hit.
        if (m_exceeded || len > m_limit - m_out.size()) {
            m_exceeded = true;
            throw std::length_error("attachment content beyond the limit");
        }
        m_out.insert(m_out.end(), data, data + len);
    }
    // Every write goes straight into the vector, so nothing is left to flush.
    void finish() override {}
    bool exceeded() const { return m_exceeded; }

private:
    std::vector<std::uint8_t>& m_out;
    std::uint64_t m_limit;
    bool m_exceeded = false;
};

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Whole decimal megabytes, rounded down: 50'000'000 gives "50 MB" and 1'500'000 gives "1 MB".
std::string Megabytes(std::uint64_t bytes) {
    return std::to_string(bytes / 1'000'000) + " MB";
}

} // namespace

AttachmentTooLargeError::AttachmentTooLargeError(std::filesystem::path pdfFile, std::string attachmentName,
                                                 std::uint64_t limit)
    : PdfError(pdfFile, "Die Anlage " + Quoted(attachmentName) + " der PDF-Datei " +
                            Quoted(pdfFile.string()) + " ist entpackt größer als " + Megabytes(limit) +
                            " und wird nicht gelesen. So groß ist keine Rechnung; die Anlage kann den "
                            "Rechner überlasten (Dekompressionsbombe)."),
      m_attachmentName(std::move(attachmentName)), m_limit(limit) {}

struct PdfAttachmentReader::Impl {
    std::filesystem::path file;
    // Declared before the handles, so that it goes after them.
    std::shared_ptr<QPDF> document;
    // Same length and order as attachments; entry i of one belongs to entry i of the other.
    std::vector<QPDFObjectHandle> fileSpecs;
    std::vector<PdfAttachment> attachments;
};

PdfAttachmentReader::PdfAttachmentReader(const std::filesystem::path& pdfFile)
    : m_impl(std::make_unique<Impl>()) {
    m_impl->file = pdfFile;
    std::error_code ec;
    // The error_code form keeps this check from throwing. A path that does not exist, cannot be
    // inspected or is a folder gives the not-found PdfError.
    if (!std::filesystem::is_regular_file(pdfFile, ec)) {
        throw PdfError(pdfFile, "Die PDF-Datei " + Quoted(pdfFile.string()) + " wurde nicht gefunden.");
    }
    try {
        m_impl->document = QPDF::create();
        QPDF& document = *m_impl->document;
        // Warnings about damage that qpdf works around are silenced; only failures that throw
        // reach the catch below.
        document.setSuppressWarnings(true);
        document.processFile(pdfFile.c_str());
        QPDFObjectHandle tree = EmbeddedFilesTree(document);
        if (tree.isNull()) {
            return;
        }
        QPDFObjectHandle afArray = document.getRoot().getKey("/AF");
        const std::vector<QPDFObjectHandle> af =
            afArray.isArray() ? afArray.getArrayAsVector() : std::vector<QPDFObjectHandle>{};
        QPDFNameTreeObjectHelper helper(tree, document);
        for (auto entry : helper) {
            PdfAttachment attachment;
            attachment.Key = entry.first;
            attachment.FileName = FileNameOf(entry.second, entry.first);
            attachment.AfPosition = AfPositionOf(af, entry.second, attachment.FileName);
            // The relationship is recorded only for specs that /AF lists, so it stays empty
            // exactly when AfPosition is -1.
            if (attachment.AfPosition >= 0) {
                attachment.AfRelationship = Relationship(entry.second);
            }
            m_impl->attachments.push_back(std::move(attachment));
            // Pushed right after its description so that both vectors stay aligned for Content.
            m_impl->fileSpecs.push_back(entry.second);
        }
    } catch (const std::exception& e) {
        // qpdf's own words name the damage; they stay for whoever looks deeper.
        throw PdfError(pdfFile, "Die PDF-Datei " + Quoted(pdfFile.string()) +
                                    " ist beschädigt und kann nicht gelesen werden (qpdf: " + e.what() + ")");
    }
}

PdfAttachmentReader::~PdfAttachmentReader() = default;
PdfAttachmentReader::PdfAttachmentReader(PdfAttachmentReader&&) noexcept = default;
PdfAttachmentReader& PdfAttachmentReader::operator=(PdfAttachmentReader&&) noexcept = default;

const std::vector<PdfAttachment>& PdfAttachmentReader::Attachments() const {
    return m_impl->attachments;
}

std::vector<std::uint8_t> PdfAttachmentReader::Content(std::size_t index, std::uint64_t limit) const {
    const auto& file = m_impl->file;
    // Checked first, because the same index is then used on fileSpecs.
    if (index >= m_impl->attachments.size()) {
        throw std::out_of_range("attachment index");
    }
    const std::string& name = m_impl->attachments[index].FileName;
    const auto unreadable = [&](const std::string& why) {
        return PdfError(file, "Die Anlage " + Quoted(name) + " der PDF-Datei " + Quoted(file.string()) +
                                  " kann nicht gelesen werden: " + why);
    };
    std::vector<std::uint8_t> bytes;
    QPDFObjectHandle fileSpec = m_impl->fileSpecs[index];
    // A spec without a dictionary, or without an embedded stream, yields empty content rather than
    // an error.
    if (!fileSpec.isDictionary()) {
        return bytes;
    }
    bool ok = false;
    bool filtered = false;
    // The sink is declared outside the try so that its exceeded flag can still be read after an
    // exception has been caught.
    LimitedSink sink(bytes, limit);
    try {
        QPDFObjectHandle stream = QPDFFileSpecObjectHelper(fileSpec).getEmbeddedFileStream();
        if (!stream.isStream()) {
            return bytes;
        }
        // qpdf reports a failing pipeline (our sink's refusal included) by its result.
        ok = stream.pipeStreamData(&sink, &filtered, 0, qpdf_dl_all, true, false);
        // filtered tells whether qpdf could decode the stream. A successful pipe that left a
        // /Filter undecoded means the bytes are still compressed and would be useless as XML.
        if (ok && !filtered && !stream.getDict().getKey("/Filter").isNull()) {
            throw unreadable("Das Kompressionsverfahren wird nicht unterstützt.");
        }
    } catch (const PdfError&) {
        // Rethrown unchanged, so that the PdfError from unreadable above is not caught by the
        // std::exception branch and wrapped a second time.
        throw;
    } catch (const std::exception& e) {
        // If qpdf lets the sink's length_error through, it is swallowed here and reported below as
        // too large instead.
        if (!sink.exceeded()) {
            throw unreadable(e.what());
        }
    }
    // Checked after the try because qpdf may either let the sink's exception through or catch it
    // and return false; both paths end here.
    if (sink.exceeded()) {
        throw AttachmentTooLargeError(file, name, limit);
    }
    if (!ok) {
        throw unreadable("Die Daten sind beschädigt.");
    }
    return bytes;
}

std::vector<PdfAttachment> ReadPdfAttachments(const std::filesystem::path& pdfFile) {
    const PdfAttachmentReader reader(pdfFile);
    std::vector<PdfAttachment> attachments = reader.Attachments();
    for (std::size_t i = 0; i < attachments.size(); ++i) {
        try {
            // Only AttachmentTooLargeError is caught; any other PdfError from one attachment ends
            // the whole call.
            attachments[i].Bytes = reader.Content(i);
        } catch (const AttachmentTooLargeError&) {
            attachments[i].TooLarge = true;
        }
    }
    return attachments;
}

} // namespace belegwart::pdf
