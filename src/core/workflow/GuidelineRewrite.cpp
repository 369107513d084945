/*
 * Prepares an invoice taken from an attachment for validation by choosing a rule set from its
 * XRechnung version. When the file has neither 2.3 nor 3.0, it also rewrites its guideline
 * identifier in the file itself. The rewrite is textual: CodeUnits views the raw bytes as code
 * units of the width and byte order the file's first bytes suggest. Search and replacement
 * therefore work in 2- and 4-byte encodings as well as single-byte ones.
 */
#include "core/workflow/GuidelineRewrite.h"

#include "core/Error.h"
#include "core/workflow/StringHelpers.h"
#include "core/xml/TXRechnungValidationHelper.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

namespace belegwart::workflow {

namespace {

constexpr std::string_view OpeningTag = "<ram:ID>";
constexpr std::string_view ClosingTag = "</ram:ID>";

// The file seen as a sequence of code units of one width and byte order. The search texts
// are ASCII, and ASCII characters are single code units in every encoding we meet; a byte
// of a multi-byte UTF-8 character is never below 0x80, so it never matches one.
class CodeUnits {
public:
    // The first four prefixes are byte-order marks, which are skipped through the offset. The
    // other four are an unmarked "<" padded with zero bytes, read from offset 0. Any other start
    // keeps width 1, little-endian and offset 0.
    explicit CodeUnits(const std::string& bytes) : m_bytes(bytes) {
        const auto starts = [&](std::string_view prefix) {
            return std::string_view(bytes).substr(0, prefix.size()) == prefix;
        };
        using namespace std::string_view_literals;
        if (starts("\xFF\xFE\0\0"sv)) {
            Set(4, false, 4);
        } else if (starts("\0\0\xFE\xFF"sv)) {
            Set(4, true, 4);
        } else if (starts("\xFF\xFE"sv)) {
            Set(2, false, 2);
        } else if (starts("\xFE\xFF"sv)) {
            Set(2, true, 2);
        } else if (starts("<\0\0\0"sv)) {
            Set(4, false, 0);
        } else if (starts("\0\0\0<"sv)) {
            Set(4, true, 0);
        } else if (starts("<\0"sv)) {
            Set(2, false, 0);
        } else if (starts("\0<"sv)) {
            Set(2, true, 0);
        }
        // A trailing partial unit is not counted. For example, 11 bytes after a 2-byte mark give
        // (11 - 2) / 2 = 4 units.
        m_count = (bytes.size() - m_offset) / m_width;
    }

    std::size_t count() const { return m_count; }

    // Bytes are shifted in most significant first. For little-endian this starts at the unit's
    // last byte, so "<\0" at width 2 gives 0x3C.
    std::uint32_t at(std::size_t index) const {
        std::uint32_t unit = 0;
        const std::size_t base = m_offset + index * m_width;
        for (std::size_t k = 0; k < m_width; ++k) {
            const auto byte = static_cast<unsigned char>(m_bytes[base + (m_bigEndian ? k : m_width - 1 - k)]);
            unit = (unit << 8) | byte;
        }
        return unit;
    }

    // The first position at or after from where the ASCII text stands, letter case ignored.
    std::size_t find(std::string_view text, std::size_t from) const {
        // A plain scan from each start position. Only units a to z are folded, so a unit of 0x80
        // or more can never match the ASCII text.
        for (std::size_t i = from; i + text.size() <= m_count; ++i) {
            std::size_t k = 0;
            while (k < text.size() && Fold(at(i + k)) == Fold(static_cast<unsigned char>(text[k]))) {
                ++k;
            }
            if (k == text.size()) {
                return i;
            }
        }
        return std::string::npos;
    }

    std::size_t byteOffset(std::size_t index) const { return m_offset + index * m_width; }

    // ASCII text in this width and byte order.
    std::string encode(std::string_view text) const {
        std::string out;
        for (char c : text) {
            for (std::size_t k = 0; k < m_width; ++k) {
                // The character goes into the low-order byte: the last one for big-endian, the
                // first for little-endian. At width 1 it is written as it is.
                const bool last = m_bigEndian ? k == m_width - 1 : k == 0;
                out += last ? c : '\0';
            }
        }
        return out;
    }

    std::string ascii(std::size_t from, std::size_t to) const {
        std::string out;
        for (std::size_t i = from; i < to; ++i) {
            const std::uint32_t unit = at(i);
            // Units outside ASCII become '?', so the returned identifier holds only ASCII.
            out += unit < 0x80 ? static_cast<char>(unit) : '?';
        }
        return out;
    }

private:
    static std::uint32_t Fold(std::uint32_t unit) {
        return unit >= 'a' && unit <= 'z' ? unit - 'a' + 'A' : unit;
    }
    void Set(std::size_t width, bool bigEndian, std::size_t offset) {
        m_width = width;
        m_bigEndian = bigEndian;
        m_offset = offset;
    }

    const std::string& m_bytes;
    std::size_t m_width = 1;
    bool m_bigEndian = false;
    std::size_t m_offset = 0;
    std::size_t m_count = 0;
};

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    if (in) {
        bytes << in.rdbuf();
    }
    // A failed open or read throws FileError with the system's error text.
    if (!in || in.bad()) {
        throw FileError(file, "Die Datei \"" + file.string() +
                                  "\" kann nicht gelesen werden: " + std::strerror(errno));
    }
    return bytes.str();
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check so that a failure while flushing also throws.
    out.close();
    if (!out) {
        throw FileError(file, "Die Datei \"" + file.string() +
                                  "\" kann nicht geschrieben werden: " + std::strerror(errno));
    }
}

} // namespace

// Finds the search text case-insensitively, then the first closing tag after it. Without either,
// the file is left alone and nothing is returned. Otherwise the span up to and including that tag
// is replaced by GuidelineReplacement, in the file's own width and order. All other bytes, a
// leading mark included, are kept. The file is written before returning, so a write failure throws
// instead.
std::optional<std::string> RewriteGuideline(const std::filesystem::path& file) {
    const std::string bytes = ReadBytes(file);
    const CodeUnits units(bytes);
    const std::size_t start = units.find(GuidelineSearchText, 0);
    if (start == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t close = units.find(ClosingTag, start + std::strlen(GuidelineSearchText));
    if (close == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t end = close + ClosingTag.size();
    std::string rewritten = bytes.substr(0, units.byteOffset(start));
    rewritten += units.encode(GuidelineReplacement);
    rewritten += bytes.substr(units.byteOffset(end));
    WriteBytes(file, rewritten);
    // The old identifier is read from OpeningTag's length past the match up to the closing tag.
    return TrimControl(units.ascii(start + OpeningTag.size(), close));
}

AttachmentRuleSet PrepareAttachmentInvoice(const std::filesystem::path& file) {
    using xml::TXRechnungVersion;
    TXRechnungVersion version = TXRechnungVersion::XRechnungVersion_Unknown;
    // Only XmlError is caught here. A FileError from the rewrite below reaches the caller.
    try {
        version = xml::TXRechnungValidationHelper::GetXRechnungVersion(file.string());
    } catch (const XmlError&) {
        // Not well-formed: the rewrite is textual and the validator reports the fault.
    }
    AttachmentRuleSet ruleSet;
    switch (version) {
    case TXRechnungVersion::XRechnungVersion_30x_UBL:
    case TXRechnungVersion::XRechnungVersion_30x_UNCEFACT:
        ruleSet.Chosen = RuleSet::XRechnung301;
        ruleSet.Reason = "Regelwerk 3.0.1: Die Anlage trägt die Kennung von XRechnung 3.0 und wird "
                         "unverändert geprüft.";
        return ruleSet;
    case TXRechnungVersion::XRechnungVersion_230_UBL:
    case TXRechnungVersion::XRechnungVersion_230_UNCEFACT:
        // For 2.3 only the reason is set; Chosen keeps the value AttachmentRuleSet gives it.
        ruleSet.Reason = "Regelwerk 2.3.1: Die Anlage trägt die Kennung von XRechnung 2.3 und wird "
                         "unverändert geprüft.";
        return ruleSet;
    default:
        break;
    }
    // Every other version, Unknown included, goes to the rewrite. Its result decides which reason
    // is written.
    ruleSet.ReplacedIdentifier = RewriteGuideline(file);
    if (ruleSet.ReplacedIdentifier) {
        ruleSet.Reason = "Regelwerk 2.3.1: Die Anlage trägt keine Kennung von XRechnung 2.3 oder 3.0; ihre "
                         "Kennung „" +
                         *ruleSet.ReplacedIdentifier +
                         "“ wurde für die Prüfung durch die von XRechnung 2.3 ersetzt.";
    } else {
        ruleSet.Reason =
            "Regelwerk 2.3.1: Die Anlage trägt keine Kennung von XRechnung 2.3 oder 3.0 und keine "
            "Kennung „urn:cen.eu:en16931:2017#…“, die sich ersetzen ließe; sie wird unverändert geprüft.";
    }
    return ruleSet;
}

} // namespace belegwart::workflow
