#pragma once
// Small PDFs with file attachments, made in the test with qpdf's library, so that no binary
// fixture needs to be kept. Link the test with PkgConfig::QPDF.

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEFStreamObjectHelper.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace belegwart::test {

struct FixtureAttachment {
    std::string name;
    std::string bytes;          // the content, stored without a filter
    std::string afRelationship; // "Data", "Alternative", …: listed in the catalog's /AF; empty: not
    std::string flateData;      // when set: stored as /FlateDecode data instead of bytes
};

// Writes a one-page PDF whose EmbeddedFiles name tree lists the attachments in the given
// order (keys "a0", "a1", …). Streams are written as given, never decoded or recompressed.
// A non-empty xmp becomes the catalog's /Metadata stream.
inline void WritePdfWithAttachments(const std::filesystem::path& file,
                                    const std::vector<FixtureAttachment>& attachments,
                                    const std::string& xmp = {}) {
    QPDF pdf;
    pdf.emptyPDF();
    QPDFObjectHandle page = pdf.makeIndirectObject(
        QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 595 842] /Resources << >> >>"));
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(page), false);

    QPDFObjectHandle names = QPDFObjectHandle::newArray();
    QPDFObjectHandle af = QPDFObjectHandle::newArray();
    for (std::size_t i = 0; i < attachments.size(); ++i) {
        const auto& a = attachments[i];
        QPDFObjectHandle stream;
        if (a.flateData.empty()) {
            stream = QPDFEFStreamObjectHelper::createEFStream(pdf, a.bytes).getObjectHandle();
        } else {
            stream = QPDFObjectHandle::newStream(&pdf, a.flateData);
            stream.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/EmbeddedFile"));
            stream.getDict().replaceKey("/Filter", QPDFObjectHandle::newName("/FlateDecode"));
        }
        QPDFObjectHandle fileSpec =
            QPDFFileSpecObjectHelper::createFileSpec(pdf, a.name, QPDFEFStreamObjectHelper(stream))
                .getObjectHandle();
        if (!a.afRelationship.empty()) {
            fileSpec.replaceKey("/AFRelationship", QPDFObjectHandle::newName("/" + a.afRelationship));
            af.appendItem(fileSpec);
        }
        names.appendItem(QPDFObjectHandle::newString("a" + std::to_string(i)));
        names.appendItem(fileSpec);
    }
    QPDFObjectHandle tree = QPDFObjectHandle::newDictionary();
    tree.replaceKey("/Names", names);
    QPDFObjectHandle nameDict = QPDFObjectHandle::newDictionary();
    nameDict.replaceKey("/EmbeddedFiles", pdf.makeIndirectObject(tree));
    pdf.getRoot().replaceKey("/Names", nameDict);
    if (af.getArrayNItems() > 0) {
        pdf.getRoot().replaceKey("/AF", af);
    }
    if (!xmp.empty()) {
        QPDFObjectHandle metadata = QPDFObjectHandle::newStream(&pdf, xmp);
        metadata.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/Metadata"));
        metadata.getDict().replaceKey("/Subtype", QPDFObjectHandle::newName("/XML"));
        pdf.getRoot().replaceKey("/Metadata", metadata);
    }

    QPDFWriter writer(pdf, file.c_str());
    writer.setDecodeLevel(qpdf_dl_none);
    writer.setCompressStreams(false);
    writer.setStaticID(true);
    writer.write();
}

// zlib data that unpacks to `size` zero bytes (a multiple of 1 MiB), made without compressing
// them all: after a full flush deflate starts afresh, so every further MiB of zeros compresses
// to the same bytes, which are repeated. About 1 KB per MiB.
inline std::string ZeroBomb(std::uint64_t size) {
    constexpr std::size_t Block = 1 << 20;
    if (size < 2 * Block || size % Block != 0) {
        throw std::invalid_argument("ZeroBomb: size must be a multiple of 1 MiB, at least 2 MiB");
    }
    const std::vector<unsigned char> zeros(Block, 0);
    std::vector<unsigned char> out(Block);
    z_stream z{};
    if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) {
        throw std::runtime_error("deflateInit");
    }
    const auto run = [&](const unsigned char* data, std::size_t len, int flush) {
        z.next_in = const_cast<unsigned char*>(data);
        z.avail_in = static_cast<uInt>(len);
        std::string produced;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            produced.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
        } while (z.avail_out == 0);
        return produced;
    };
    const std::string first = run(zeros.data(), Block, Z_FULL_FLUSH);  // with the zlib header
    const std::string repeat = run(zeros.data(), Block, Z_FULL_FLUSH); // the same for every block
    std::string tail = run(nullptr, 0, Z_FINISH);                      // last block and checksum
    deflateEnd(&z);

    const std::uint64_t blocks = size / Block;
    std::string data = first;
    data.reserve(first.size() + repeat.size() * (blocks - 1) + tail.size());
    for (std::uint64_t i = 1; i < blocks; ++i) {
        data += repeat;
    }
    // The checksum that zlib wrote covers two blocks; put in the one for all of them.
    uLong block = adler32(adler32(0, nullptr, 0), zeros.data(), Block);
    uLong sum = block;
    for (std::uint64_t i = 1; i < blocks; ++i) {
        sum = adler32_combine(sum, block, static_cast<z_off_t>(Block));
    }
    tail.resize(tail.size() - 4);
    for (int shift = 24; shift >= 0; shift -= 8) {
        tail += static_cast<char>((sum >> shift) & 0xFF);
    }
    return data + tail;
}

} // namespace belegwart::test
