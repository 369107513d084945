/*
 * Checks the rewrite of the guideline identifier element in an invoice XML file, and the choice of
 * rule set for an attached invoice. RewriteGuideline finds the first ID element whose identifier
 * contains '#' and replaces the whole element, opening to closing tag, with GuidelineReplacement.
 * It rewrites the file in place and returns the replaced identifier, or returns nullopt and leaves
 * the file untouched. It works on raw bytes in single-byte, UTF-8, UTF-16 and UTF-32 files.
 * PrepareAttachmentInvoice keeps XRechnung 2.3 and 3.0 identifiers with their rule set, rewrites
 * other identifiers containing '#', and explains the choice in Reason.
 */
#include "core/workflow/GuidelineRewrite.h"

#include "core/Error.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>

namespace belegwart::workflow {
namespace {

// Target is the full replacement element; the expected outputs are built around it, so the tests
// hold whatever GuidelineReplacement contains.
const std::string Target = GuidelineReplacement;

struct RewriteCase {
    const char* name;
    std::string in;
    std::optional<std::string> replaced; // the identifier that was replaced
    std::string out;                     // the whole file afterwards
};

TEST(GuidelineRewrite, ReplacesOnlyTheElementAnywhereInTheFile) {
    // The tag is matched regardless of letter case ("<RAM:id>" opened, "</ram:ID>" closed) and the
    // element may span a line break. Only the element is replaced; indentation, following text and
    // line ends stay. Without '#' in the identifier, or without a closing tag, nothing changes and
    // nullopt is returned.
    const RewriteCase cases[] = {
        {"line ends, indentation and letter case of the rest stay",
         "<?xml version=\"1.0\"?>\n<a>\n   "
         "<RAM:id>URN:cen.eu:en16931:2017#compliant#urn:zugferd.de:2p0:basic</ram:ID>\n</a>",
         "URN:cen.eu:en16931:2017#compliant#urn:zugferd.de:2p0:basic",
         "<?xml version=\"1.0\"?>\n<a>\n   " + Target + "\n</a>"},
        {"a file on one line",
         "<?xml version=\"1.0\"?><a><b><ram:ID>urn:cen.eu:en16931:2017#compliant#x</ram:ID></b><c/></a>",
         "urn:cen.eu:en16931:2017#compliant#x", "<?xml version=\"1.0\"?><a><b>" + Target + "</b><c/></a>"},
        {"parent's closing tag on the same line, CR LF",
         "<a>\r\n      <ram:ID>urn:cen.eu:en16931:2017#compliant#x</ram:ID>   </ram:G>\r\n</a>\r\n",
         "urn:cen.eu:en16931:2017#compliant#x", "<a>\r\n      " + Target + "   </ram:G>\r\n</a>\r\n"},
        {"identifier broken over two lines",
         "<a><ram:ID>urn:cen.eu:en16931:2017#conformant#y\n</ram:ID>\n</a>",
         "urn:cen.eu:en16931:2017#conformant#y", "<a>" + Target + "\n</a>"},
        {"only the first of two",
         "<a><ram:ID>urn:cen.eu:en16931:2017#one</ram:ID><ram:ID>urn:cen.eu:en16931:2017#two</ram:ID>",
         "urn:cen.eu:en16931:2017#one", "<a>" + Target + "<ram:ID>urn:cen.eu:en16931:2017#two</ram:ID>"},
        {"identifier without '#' is not found", "<a>\n<ram:ID>urn:cen.eu:en16931:2017</ram:ID>\n</a>",
         std::nullopt, "<a>\n<ram:ID>urn:cen.eu:en16931:2017</ram:ID>\n</a>"},
        {"no closing tag: left alone", "<a><ram:ID>urn:cen.eu:en16931:2017#x", std::nullopt,
         "<a><ram:ID>urn:cen.eu:en16931:2017#x"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        const auto file = dir / "zugfred.xml";
        test::WriteFile(file, c.in);
        // One file is reused, overwritten by each row.
        EXPECT_EQ(RewriteGuideline(file), c.replaced) << c.name;
        EXPECT_EQ(test::ReadFile(file), c.out) << c.name;
    }
}

// ASCII text as UTF-16 or UTF-32 code units of the given byte order.
std::string Wide(const std::string& ascii, int width, bool bigEndian) {
    // Each character becomes one code unit of width bytes holding it in the last byte for big
    // endian, the first for little; 'a' at width 2 big endian gives a zero byte, then 'a'.
    std::string out;
    for (char c : ascii) {
        std::string unit(static_cast<std::size_t>(width), '\0');
        unit[bigEndian ? unit.size() - 1 : 0] = c;
        out += unit;
    }
    return out;
}

TEST(GuidelineRewrite, KeepsTheEncodingAndEveryOtherByte) {
    const std::string id = "<ram:ID>urn:cen.eu:en16931:2017#compliant#urn:factur-x.eu:1p0:basic</ram:ID>";
    struct Case {
        const char* name;
        std::string before; // bytes before the element
        std::string after;  // bytes after it
        int width;
        bool bigEndian;
    };
    // The parts around the element carry bytes that are not ASCII, so an exact byte comparison
    // shows that only the element changed. The UTF-16 BE row has no mark, and the UTF-32 row
    // starts with a four-byte mark. "\xDF" is split from "e" so the hex escape does not take that
    // letter.
    const Case cases[] = {
        // "Müller" in ISO-8859-1 is not UTF-8: decoding and encoding again would damage it.
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<a><n>M\xFCller</n>\n  ",
         "\n<s>Stra\xDF"
         "e</s></a>\n",
         1, false},
        {"UTF-8 with byte-order mark", "\xEF\xBB\xBF<a><n>Müller</n>\r\n\t", "</a>", 1, false},
        {"UTF-16 LE with byte-order mark",
         "\xFF\xFE" + Wide("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<a><n>M", 2, false) + "\xFC" + '\0' +
             Wide("ller</n>\n", 2, false),
         Wide("\n</a>", 2, false), 2, false},
        {"UTF-16 BE without byte-order mark", Wide("<a>\n", 2, true) + '\0' + "\xDF", Wide("</a>", 2, true),
         2, true},
        {"UTF-32 LE", std::string("\xFF\xFE\0\0", 4) + Wide("<a>", 4, false), Wide("</a>", 4, false), 4,
         false},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        const auto file = dir / "zugfred.xml";
        test::WriteFile(file, c.before + Wide(id, c.width, c.bigEndian) + c.after);
        EXPECT_EQ(RewriteGuideline(file), "urn:cen.eu:en16931:2017#compliant#urn:factur-x.eu:1p0:basic")
            << c.name;
        // Target is widened the same way, so the replacement is written in the file's own
        // code-unit width and byte order.
        EXPECT_EQ(test::ReadFile(file), c.before + Wide(Target, c.width, c.bigEndian) + c.after) << c.name;
    }
}

TEST(GuidelineRewrite, MissingFileThrows) {
    test::TempDir dir;
    // A missing file throws FileError rather than returning nullopt.
    EXPECT_THROW(RewriteGuideline(dir / "missing.xml"), FileError);
}

// A minimal CII invoice whose guideline element holds the placeholder "ID", which CiiWith swaps
// for an identifier.
const char* const Cii = R"(<?xml version="1.0" encoding="UTF-8"?>
<rsm:CrossIndustryInvoice xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"
 xmlns:ram="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100">
 <rsm:ExchangedDocumentContext><ram:GuidelineSpecifiedDocumentContextParameter><ram:ID>ID</ram:ID></ram:GuidelineSpecifiedDocumentContextParameter></rsm:ExchangedDocumentContext>
</rsm:CrossIndustryInvoice>
)";

std::string CiiWith(const std::string& identifier) {
    std::string xml = Cii;
    // Searching ">ID<" matches the element content rather than the tag name ram:ID; +1 skips the
    // '>' and 2 is the placeholder's length.
    xml.replace(xml.find(">ID<") + 1, 2, identifier);
    return xml;
}

TEST(GuidelineRewrite, AttachmentsWithAnXRechnungIdentifierKeepItAndItsRules) {
    struct Case {
        const char* name;
        std::string identifier;
        RuleSet ruleSet;
        bool rewritten;
        const char* reasonStart;
    };
    // XRechnung 3.0 and 2.3 identifiers, with or without an extension suffix, keep their
    // identifier and get the matching rule set. Other identifiers with '#', expired 2.1 included,
    // are rewritten and fall to 2.3.1. MINIMUM has no '#', so it is not rewritten yet also falls
    // to 2.3.1.
    const Case cases[] = {
        {"XRechnung 3.0", "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0",
         RuleSet::XRechnung301, false, "Regelwerk 3.0.1: Die Anlage trägt die Kennung von XRechnung 3.0"},
        {"XRechnung 3.0 extension",
         "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0#conformant#urn:xeinkauf.de:"
         "kosit:"
         "extension:xrechnung_3.0",
         RuleSet::XRechnung301, false, "Regelwerk 3.0.1"},
        {"XRechnung 2.3 extension",
         "urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_2.3#conformant#urn:xoev-de:"
         "kosit:"
         "extension:xrechnung_2.3",
         RuleSet::XRechnung231, false, "Regelwerk 2.3.1: Die Anlage trägt die Kennung von XRechnung 2.3"},
        {"Factur-X BASIC", "urn:cen.eu:en16931:2017#compliant#urn:factur-x.eu:1p0:basic",
         RuleSet::XRechnung231, true,
         "Regelwerk 2.3.1: Die Anlage trägt keine Kennung von XRechnung 2.3 oder 3.0; ihre Kennung "
         "„urn:cen.eu:en16931:2017#compliant#urn:factur-x.eu:1p0:basic“ wurde"},
        {"XRechnung 2.1 (expired)",
         "urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_2.1", RuleSet::XRechnung231,
         true, "Regelwerk 2.3.1"},
        {"MINIMUM", "urn:factur-x.eu:1p0:minimum", RuleSet::XRechnung231, false,
         "Regelwerk 2.3.1: Die Anlage trägt keine Kennung von XRechnung 2.3 oder 3.0 und keine"},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        const auto file = dir / "zugfred.xml";
        const std::string xml = CiiWith(c.identifier);
        test::WriteFile(file, xml);
        const auto ruleSet = PrepareAttachmentInvoice(file);
        EXPECT_EQ(ruleSet.Chosen, c.ruleSet) << c.name;
        EXPECT_EQ(ruleSet.ReplacedIdentifier.has_value(), c.rewritten) << c.name;
        // rfind with position 0 returns 0 only when Reason starts with the prefix, so reasons are
        // checked by their start only.
        EXPECT_EQ(ruleSet.Reason.rfind(c.reasonStart, 0), 0u) << c.name << ": " << ruleSet.Reason;
        // The file is unchanged exactly when no identifier was replaced.
        EXPECT_EQ(test::ReadFile(file) == xml, !c.rewritten) << c.name;
    }
}

} // namespace
} // namespace belegwart::workflow
