/*
 * Tests TXRechnungValidationHelper::GetXRechnungVersion, which maps an invoice's header identifier
 * to a TXRechnungVersion, through its three forms: a file path, an input stream and a loaded
 * XmlDocument. A parameterised table from Cases() sends every input through all three forms. Each
 * form must give the same answer, or throw an XmlError whose message contains the expected text.
 * Further tests cover missing files, links, very large text nodes, the stream position and state
 * left behind, streams that cannot seek, concurrent calls, the enum's names, and agreement between
 * streaming and tree on the test data directory.
 */
#include "core/xml/TXRechnungValidationHelper.h"

#include "core/Error.h"
#include "core/xml/XmlDocument.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <thread>

namespace belegwart::xml {
namespace {

using V = TXRechnungVersion;
using test::TempDir;
using test::WriteFile;

// Appended inside the root's start tag. It binds the default namespace to the UBL Invoice
// namespace, plus the cbc and cac prefixes.
const std::string kUbl =
    R"( xmlns="urn:oasis:names:specification:ubl:schema:xsd:Invoice-2" xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2" xmlns:cac="urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2")";
// Binds only rsm and ram. Cii() adds a default namespace and the x prefix on top.
const std::string kCii =
    R"( xmlns:rsm="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100" xmlns:ram="urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100")";
// The 3.0 and 2.3 identifiers, which the table maps to the 30x and 230 members.
const std::string k30 = "urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung_3.0";
const std::string k23 = "urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_2.3";

// Only the default namespace is declared, so for a prefixed root the caller must insert the
// prefix's declaration, as UblPrefix23 does.
std::string Ubl(const std::string& children, const std::string& root = "Invoice") {
    return "<" + root + kUbl + ">" + children + "</" + root + ">";
}
std::string UblId(const std::string& text) {
    return Ubl("<cbc:CustomizationID>" + text + "</cbc:CustomizationID>");
}
// Wraps an ID element in a context parameter. The parameter name can be changed to check which
// names are accepted.
std::string Guideline(const std::string& idElement,
                      const std::string& parameter = "ram:GuidelineSpecifiedDocumentContextParameter") {
    return "<" + parameter + ">" + idElement + "</" + parameter + ">";
}
// Builds a CII document in which the context and root names can be varied. The extra default
// namespace and the x prefix are available to the cases.
std::string Cii(const std::string& contextChildren,
                const std::string& context = "rsm:ExchangedDocumentContext",
                const std::string& root = "rsm:CrossIndustryInvoice") {
    return "<" + root + kCii +
           R"( xmlns="urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100" xmlns:x="urn:x">)" + "<" +
           context + ">" + contextChildren + "</" + context + "></" + root + ">";
}
std::string CiiId(const std::string& text) {
    return Cii(Guideline("<ram:ID>" + text + "</ram:ID>"));
}

// When error is set, every form must throw an XmlError containing it, and expected is then not
// checked.
struct Case {
    const char* name;
    std::string xml;
    V expected;
    const char* error = nullptr; // part of the XmlError message, when one is expected
};

// The message part that Text() raises when an element holds anything other than one text node.
const std::string kNoText = "enthält keinen einzelnen Textknoten";

// UBL rules: the root is matched by name without regard to case ("invoice", "UBL:INVOICE" in a
// foreign namespace), but ns0:Invoice and CreditNote are not accepted. Only a direct
// cbc:CustomizationID child counts, and only the first one. A match needs the text to end with an
// identifier, compared without case: 70000 'a' before k30 still match, and the character
// references decode to text ending in xrechnung_2.3. Any trailing blank gives Unknown. In
// UblPrefix23, offset 12 is the length of "<ubl:Invoice", so the declaration lands right after the
// root name.
std::vector<Case> Cases() {
    // CII rules: rsm:ExchangedDocumentContext is preferred even when another context comes first,
    // and that other context's comment-only ID is never read. Without an rsm context, the first
    // context of any prefix is used. Only the first ram:GuidelineSpecifiedDocumentContextParameter
    // with a direct ram:ID counts. Exactly EN 16931, or another XRechnung version, gives reading
    // support. In ErrorAfterTheIdentifier, size() - 10 puts "<broken>" just before "</Invoice>",
    // so the whole file is parsed even after a match is found.
    return {
        {"UblWithoutPrefix30", UblId(k30), V::XRechnungVersion_30x_UBL},
        {"UblPrefix23",
         Ubl("<cbc:CustomizationID>" + k23 + "</cbc:CustomizationID>", "ubl:Invoice")
             .insert(12, R"( xmlns:ubl="urn:oasis:names:specification:ubl:schema:xsd:Invoice-2")"),
         V::XRechnungVersion_230_UBL},
        {"UblRootSmallLetters", Ubl("<cbc:CustomizationID>" + k30 + "</cbc:CustomizationID>", "invoice"),
         V::XRechnungVersion_30x_UBL},
        {"UblRootCapitalsOtherNamespace",
         R"(<UBL:INVOICE xmlns:UBL="urn:somewhere:else" xmlns:cbc="urn:c"><cbc:CustomizationID>)" + k30 +
             "</cbc:CustomizationID></UBL:INVOICE>",
         V::XRechnungVersion_30x_UBL},
        {"UblRootOtherPrefix",
         R"(<ns0:Invoice xmlns:ns0="urn:oasis:names:specification:ubl:schema:xsd:Invoice-2" xmlns:cbc="urn:c"><cbc:CustomizationID>)" +
             k30 + "</cbc:CustomizationID></ns0:Invoice>",
         V::XRechnungVersion_Unknown},
        {"UblCreditNoteRoot", Ubl("<cbc:CustomizationID>" + k30 + "</cbc:CustomizationID>", "CreditNote"),
         V::XRechnungVersion_Unknown},
        {"UblIdentifierOtherPrefix",
         Ubl(R"(<c:CustomizationID xmlns:c="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2">)" +
             k30 + "</c:CustomizationID>"),
         V::XRechnungVersion_Unknown},
        {"UblIdentifierWithoutPrefix", Ubl("<CustomizationID>" + k30 + "</CustomizationID>"),
         V::XRechnungVersion_Unknown},
        {"UblIdentifierNotDirectChild",
         Ubl("<cac:X><cbc:CustomizationID>" + k30 + "</cbc:CustomizationID></cac:X>"),
         V::XRechnungVersion_Unknown},
        {"IdentifierInCapitals",
         UblId("URN:CEN.EU:EN16931:2017#COMPLIANT#URN:XOEV-DE:KOSIT:STANDARD:XRECHNUNG_2.3"),
         V::XRechnungVersion_230_UBL},
        {"IdentifierTrailingBlank", UblId(k30 + " "), V::XRechnungVersion_Unknown},
        {"IdentifierTrailingLineBreak", UblId(k30 + "\n"), V::XRechnungVersion_Unknown},
        {"IdentifierLeadingBlankIsFine", UblId(" " + k30), V::XRechnungVersion_30x_UBL},
        {"IdentifierInnerMatchOnly", UblId(k30 + "#conformant#urn:xeinkauf.de:kosit:xrechnung:cvd_0.9"),
         V::XRechnungVersion_Unknown},
        {"UblEn16931IsNotReadingSupport", UblId("urn:cen.eu:en16931:2017"), V::XRechnungVersion_Unknown},
        {"EmptyIdentifierElement", Ubl("<cbc:CustomizationID/>"), V::XRechnungVersion_Unknown},
        {"EmptyIdentifierStartEnd", UblId(""), V::XRechnungVersion_Unknown},
        {"IdentifierInCData", UblId("<![CDATA[" + k30 + "]]>"), V::XRechnungVersion_30x_UBL},
        {"CommentBesideText", UblId(k30 + "<!-- note -->"), V::XRechnungVersion_Unknown,
         "Element \"cbc:CustomizationID\" enthält keinen einzelnen Textknoten"},
        {"OnlyAComment", UblId("<!-- note -->"), V::XRechnungVersion_Unknown, kNoText.c_str()},
        {"ElementInsideIdentifier", UblId("<cbc:X>" + k30 + "</cbc:X>"), V::XRechnungVersion_Unknown,
         kNoText.c_str()},
        {"TextThenCData", UblId("urn:<![CDATA[" + k30.substr(4) + "]]>"), V::XRechnungVersion_Unknown,
         kNoText.c_str()},
        {"InternalEntityInIdentifier",
         "<!DOCTYPE Invoice [<!ENTITY v \"xrechnung_3.0\">]>" +
             UblId("urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:&v;"),
         V::XRechnungVersion_Unknown, kNoText.c_str()},
        {"CharacterReferencesAreText",
         UblId("urn:cen.eu:en16931:2017#compliant#urn:xeinkauf.de:kosit:xrechnung&#95;3.0&amp;x&#x3B;"
               "xrechnung_2.3"),
         V::XRechnungVersion_230_UBL},
        {"FirstOfTwoMatches",
         Ubl("<cbc:CustomizationID>" + k23 + "</cbc:CustomizationID><cbc:CustomizationID>" + k30 +
             "</cbc:CustomizationID>"),
         V::XRechnungVersion_230_UBL},
        {"SecondMatchNotLookedAt",
         Ubl("<cbc:CustomizationID>" + k30 +
             "</cbc:CustomizationID><cbc:CustomizationID><!--x--></cbc:CustomizationID>"),
         V::XRechnungVersion_30x_UBL},
        {"LongIdentifier", UblId(std::string(70000, 'a') + k30), V::XRechnungVersion_30x_UBL},
        {"Latin1Document",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + Ubl("<!-- \xe4\xf6\xfc -->"
                                                                 "<cbc:Note>Gr\xfc\xdf"
                                                                 "e</cbc:Note><cbc:CustomizationID>" +
                                                                 k30 + "</cbc:CustomizationID>"),
         V::XRechnungVersion_30x_UBL},
        {"ByteOrderMark", "\xEF\xBB\xBF" + UblId(k23), V::XRechnungVersion_230_UBL},

        {"CiiPrefixed30", CiiId(k30), V::XRechnungVersion_30x_UNCEFACT},
        {"CiiPrefixed23", CiiId(k23), V::XRechnungVersion_230_UNCEFACT},
        {"CiiRootWithoutPrefixContextWithout",
         Cii(Guideline("<ram:ID>" + k30 + "</ram:ID>"), "ExchangedDocumentContext", "CrossIndustryInvoice"),
         V::XRechnungVersion_30x_UNCEFACT},
        {"CiiContextOtherPrefix",
         Cii(Guideline("<ram:ID>" + k23 + "</ram:ID>"), "x:ExchangedDocumentContext"),
         V::XRechnungVersion_230_UNCEFACT},
        {"CiiRsmContextWinsOverEarlierOther",
         "<rsm:CrossIndustryInvoice" + kCii + R"( xmlns:x="urn:x"><x:ExchangedDocumentContext>)" +
             Guideline("<ram:ID><!--broken--></ram:ID>") +
             "</x:ExchangedDocumentContext><rsm:ExchangedDocumentContext>" +
             Guideline("<ram:ID>" + k30 + "</ram:ID>") +
             "</rsm:ExchangedDocumentContext></rsm:CrossIndustryInvoice>",
         V::XRechnungVersion_30x_UNCEFACT},
        {"CiiFirstOfTwoOtherContexts",
         "<rsm:CrossIndustryInvoice" + kCii +
             R"( xmlns:x="urn:x"><x:ExchangedDocumentContext/><ExchangedDocumentContext>)" +
             Guideline("<ram:ID>" + k30 + "</ram:ID>") +
             "</ExchangedDocumentContext></rsm:CrossIndustryInvoice>",
         V::XRechnungVersion_Unknown},
        {"CiiParameterNeedsRamPrefix",
         Cii(Guideline("<ram:ID>" + k30 + "</ram:ID>", "GuidelineSpecifiedDocumentContextParameter")),
         V::XRechnungVersion_Unknown},
        {"CiiIdNeedsRamPrefix", Cii(Guideline("<ID>" + k30 + "</ID>")), V::XRechnungVersion_Unknown},
        {"CiiBusinessProcessFirst",
         Cii("<ram:BusinessProcessSpecifiedDocumentContextParameter><ram:ID>urn:fdc:peppol.eu:2017:poacc:"
             "billing:01:1.0</ram:ID>"
             "</ram:BusinessProcessSpecifiedDocumentContextParameter>" +
             Guideline("<ram:ID>" + k30 + "</ram:ID>")),
         V::XRechnungVersion_30x_UNCEFACT},
        {"CiiFirstParameterWithoutId",
         Cii(Guideline("<ram:Other/>") + Guideline("<ram:ID>" + k30 + "</ram:ID>")),
         V::XRechnungVersion_Unknown},
        {"CiiIdDeeperIsNotFound", Cii(Guideline("<ram:X><ram:ID>" + k30 + "</ram:ID></ram:X>")),
         V::XRechnungVersion_Unknown},
        {"CiiExactlyEn16931", CiiId("urn:cen.eu:en16931:2017"),
         V::XRechnungVersion_ReadingSupport_ZUGFeRDFacturX},
        {"CiiOtherXRechnungVersion",
         CiiId("urn:cen.eu:en16931:2017#compliant#urn:xoev-de:kosit:standard:xrechnung_2.2"),
         V::XRechnungVersion_ReadingSupport_ZUGFeRDFacturX},
        {"CiiFacturXMinimum", CiiId("urn:factur-x.eu:1p0:minimum"), V::XRechnungVersion_Unknown},
        {"CiiMissingContext", "<rsm:CrossIndustryInvoice" + kCii + "/>", V::XRechnungVersion_Unknown},
        {"CiiEmptyContext", Cii(""), V::XRechnungVersion_Unknown},
        {"CiiEmptyId", Cii(Guideline("<ram:ID/>")), V::XRechnungVersion_Unknown},
        {"CiiCommentInId", CiiId(k30 + "<!--x-->"), V::XRechnungVersion_Unknown,
         "Element \"ram:ID\" enthält keinen einzelnen Textknoten"},
        {"ZugferdOneRoot",
         Cii(Guideline("<ram:ID>" + k30 + "</ram:ID>"), "rsm:ExchangedDocumentContext",
             "rsm:CrossIndustryDocument"),
         V::XRechnungVersion_Unknown},
        {"OtherRoot",
         "<root><cbc:CustomizationID xmlns:cbc=\"urn:c\">" + k30 + "</cbc:CustomizationID></root>",
         V::XRechnungVersion_Unknown},

        {"NotXml", "Bad XML", V::XRechnungVersion_Unknown, "ist kein wohlgeformtes XML (Zeile 1)"},
        {"EmptyInput", "", V::XRechnungVersion_Unknown, "ist kein wohlgeformtes XML"},
        {"ClosingTagMissing", "<Invoice>\n<a/>\n", V::XRechnungVersion_Unknown,
         "ist kein wohlgeformtes XML (Zeile 3)"},
        {"ErrorAfterTheIdentifier", UblId(k30).insert(UblId(k30).size() - 10, "<broken>"),
         V::XRechnungVersion_Unknown, "ist kein wohlgeformtes XML"},
        {"UndeclaredPrefix",
         "<ubl:Invoice><cbc:CustomizationID>" + k30 + "</cbc:CustomizationID></ubl:Invoice>",
         V::XRechnungVersion_Unknown, "ist kein wohlgeformtes XML"},
    };
}

// gtest finds this through argument-dependent lookup and shows a failing parameter by its name
// instead of its raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class VersionCases : public testing::TestWithParam<Case> {};

// Every form answers the same: the file and stream forms read with the streaming reader, the
// document form works on the loaded tree.
TEST_P(VersionCases, AllFormsAnswerAlike) {
    const Case& c = GetParam();
    TempDir dir;
    const std::string file = (dir / "invoice.xml").string();
    WriteFile(file, c.xml);

    auto fromFile = [&] { return TXRechnungValidationHelper::GetXRechnungVersion(file); };
    // Each call builds a fresh stream, so one form's reading cannot affect the next.
    auto fromStream = [&] {
        std::istringstream in(c.xml);
        return TXRechnungValidationHelper::GetXRechnungVersion(in);
    };
    auto fromDocument = [&] {
        std::istringstream in(c.xml);
        // In the document form a parse error comes from LoadFromStream, so the expected error text
        // must also appear in its XmlError.
        return TXRechnungValidationHelper::GetXRechnungVersion(XmlDocument::LoadFromStream(in));
    };
    const std::vector<std::pair<const char*, std::function<V()>>> forms = {
        {"file", fromFile}, {"stream", fromStream}, {"document", fromDocument}};
    for (const auto& [form, detect] : forms) {
        SCOPED_TRACE(form);
        if (c.error == nullptr) {
            // Comparing through ToString makes a failure print member names instead of numbers.
            EXPECT_EQ(ToString(detect()), ToString(c.expected));
        } else {
            // Any exception other than XmlError escapes and fails the test.
            try {
                const V v = detect();
                ADD_FAILURE() << "no error, answered " << ToString(v);
            } catch (const XmlError& e) {
                EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            }
        }
    }
}

// The case names become the test names, which is why they contain only letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, VersionCases, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                             return std::string(param.param.name);
                         });

// A missing file, a directory, a dangling link and an empty path all give Unknown. A malformed
// file, by contrast, throws.
TEST(VersionDetection, NoFileIsUnknownWithoutError) {
    TempDir dir;
    EXPECT_EQ(TXRechnungValidationHelper::GetXRechnungVersion((dir / "missing.xml").string()),
              V::XRechnungVersion_Unknown);
    EXPECT_EQ(TXRechnungValidationHelper::GetXRechnungVersion(dir.path().string()),
              V::XRechnungVersion_Unknown);
    std::filesystem::create_symlink(dir / "missing.xml", dir / "dangling.xml");
    EXPECT_EQ(TXRechnungValidationHelper::GetXRechnungVersion((dir / "dangling.xml").string()),
              V::XRechnungVersion_Unknown);
    EXPECT_EQ(TXRechnungValidationHelper::GetXRechnungVersion(""), V::XRechnungVersion_Unknown);
}

// A text node over libxml2's default limit of 10 MB (a large attachment) is read as the
// validator reads it; with a document type declaration the default limits stay, since entities
// could then be expanded.
TEST(VersionDetection, LargeTextNodesAreReadLikeTheValidatorReadsThem) {
    TempDir dir;
    // 12 * 1024 * 1024 = 12,582,912 bytes of 'A', which is more than the 10 MB default.
    const std::string attachment =
        "<cac:AdditionalDocumentReference><cbc:ID>A1</cbc:ID><cac:Attachment>"
        "<cbc:EmbeddedDocumentBinaryObject mimeCode=\"application/pdf\" filename=\"a.pdf\">" +
        std::string(12 * 1024 * 1024, 'A') +
        "</cbc:EmbeddedDocumentBinaryObject></cac:Attachment>"
        "</cac:AdditionalDocumentReference>";
    for (const auto& [id, version] :
         {std::pair{k23, V::XRechnungVersion_230_UBL}, {k30, V::XRechnungVersion_30x_UBL}}) {
        WriteFile(dir / "gross.xml",
                  Ubl("<cbc:CustomizationID>" + id + "</cbc:CustomizationID>" + attachment));
        EXPECT_EQ(TXRechnungValidationHelper::GetXRechnungVersion((dir / "gross.xml").string()), version);
        // The tree form must load the same large file too.
        EXPECT_TRUE(XmlDocument::LoadFromFile(dir / "gross.xml"));
    }
    WriteFile(dir / "dtd.xml", "<!DOCTYPE Invoice>" + Ubl("<cbc:CustomizationID>" + k30 +
                                                          "</cbc:CustomizationID>" + attachment));
    // With a DOCTYPE the same attachment exceeds the kept limit, so the call throws.
    EXPECT_THROW(TXRechnungValidationHelper::GetXRechnungVersion((dir / "dtd.xml").string()), XmlError);
}

TEST(VersionDetection, LinkToAFileIsFollowed) {
    TempDir dir;
    WriteFile(dir / "a.xml", UblId(k30));
    std::filesystem::create_symlink(dir / "a.xml", dir / "link.xml");
    EXPECT_EQ(TXRechnungValidationHelper::GetXRechnungVersion((dir / "link.xml").string()),
              V::XRechnungVersion_30x_UBL);
}

TEST(VersionDetection, ParseErrorNamesFileAndLine) {
    TempDir dir;
    const std::string file = (dir / "broken.xml").string();
    WriteFile(file, "<Invoice>\n  <a>\n</Invoice>\n");
    try {
        TXRechnungValidationHelper::GetXRechnungVersion(file);
        FAIL() << "no error";
    } catch (const XmlError& e) {
        EXPECT_EQ(e.file(), file);
        EXPECT_EQ(e.line(), 3);
        EXPECT_EQ(
            std::string(e.what()).rfind("Datei „" + file + "“ ist kein wohlgeformtes XML (Zeile 3): ", 0), 0u)
            << e.what();
    }
}

TEST(VersionDetection, StreamIsReadFromItsBeginningAndPositionRestored) {
    std::istringstream in(CiiId(k23));
    // Detection still recognises the document, so it reads from the start and not from offset 17,
    // and then puts the position back.
    in.seekg(17);
    EXPECT_EQ(TXRechnungValidationHelper::GetXRechnungVersion(in), V::XRechnungVersion_230_UNCEFACT);
    EXPECT_EQ(in.tellg(), std::streampos(17));

    // Also after a parse error, and with the end-of-file state the caller left.
    std::istringstream broken("<Invoice>");
    std::string all;
    // Reads all 9 characters of "<Invoice>" and sets end-of-file.
    broken >> all;
    ASSERT_TRUE(broken.eof());
    EXPECT_THROW(TXRechnungValidationHelper::GetXRechnungVersion(broken), XmlError);
    EXPECT_TRUE(broken.eof());
    // tellg on a stream that is not good reports -1, so the state is cleared before checking that
    // the position stayed at 9.
    broken.clear();
    EXPECT_EQ(broken.tellg(), std::streampos(9));
}

TEST(VersionDetection, StreamWithExceptionMaskOrWithoutPositioning) {
    std::istringstream in(UblId(k30));
    // With failbit and badbit set to throw, detection must neither raise them nor change the mask.
    in.exceptions(std::ios::failbit | std::ios::badbit);
    in.seekg(5);
    EXPECT_EQ(TXRechnungValidationHelper::GetXRechnungVersion(in), V::XRechnungVersion_30x_UBL);
    EXPECT_EQ(in.tellg(), std::streampos(5));
    EXPECT_EQ(in.exceptions(), std::ios::failbit | std::ios::badbit);
    // The root name comes out whole, which could not happen if loading began at offset 5 inside
    // "<Invoice".
    EXPECT_EQ(XmlDocument::LoadFromStream(in).DocumentElement().QualifiedName(), "Invoice");

    // A stream buffer that cannot seek.
    struct Forward : std::streambuf {
        explicit Forward(std::string& text) { setg(text.data(), text.data(), text.data() + text.size()); }
    };
    std::string text = UblId(k30);
    Forward buffer(text);
    std::istream forward(&buffer);
    EXPECT_THROW(TXRechnungValidationHelper::GetXRechnungVersion(forward), XmlError);
    EXPECT_THROW(XmlDocument::LoadFromStream(forward), XmlError);
}

TEST(VersionDetection, DocumentForm) {
    // A default-constructed XmlDocument gives Unknown. Create() gives a document with no root
    // element, which throws instead.
    EXPECT_EQ(TXRechnungValidationHelper::GetXRechnungVersion(XmlDocument()), V::XRechnungVersion_Unknown);
    EXPECT_THROW(TXRechnungValidationHelper::GetXRechnungVersion(XmlDocument::Create()), XmlError);
    const XmlDocument doc = XmlDocument::LoadFromText(CiiId(k30));
    EXPECT_EQ(TXRechnungValidationHelper::GetXRechnungVersion(doc), V::XRechnungVersion_30x_UNCEFACT);
    EXPECT_EQ(doc.DocumentElement().QualifiedName(), "rsm:CrossIndustryInvoice"); // left as it was
}

TEST(VersionDetection, ConcurrentCallsAnswerAlike) {
    TempDir dir;
    const std::vector<std::pair<std::string, V>> files = {{"a.xml", V::XRechnungVersion_30x_UBL},
                                                          {"b.xml", V::XRechnungVersion_230_UNCEFACT}};
    WriteFile(dir / "a.xml", UblId(k30));
    WriteFile(dir / "b.xml", CiiId(k23));
    WriteFile(dir / "c.xml", "<Invoice>");
    // std::jthread joins on destruction, so clear() waits for all 4 threads before wrong is read.
    std::vector<std::jthread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                for (const auto& [name, expected] : files)
                    if (TXRechnungValidationHelper::GetXRechnungVersion((dir / name).string()) != expected)
                        ++wrong;
                try {
                    TXRechnungValidationHelper::GetXRechnungVersion((dir / "c.xml").string());
                    ++wrong;
                } catch (const XmlError& e) {
                    // Each thread's error must name c.xml, so that messages are not mixed up
                    // between threads.
                    if (std::string(e.what()).find("c.xml") == std::string::npos)
                        ++wrong;
                }
            }
        });
    threads.clear();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(VersionDetection, ToStringNamesEveryMember) {
    EXPECT_EQ(ToString(V::XRechnungVersion_Unknown), "XRechnungVersion_Unknown");
    EXPECT_EQ(ToString(V::XRechnungVersion_230_UBL), "XRechnungVersion_230_UBL");
    EXPECT_EQ(ToString(V::XRechnungVersion_230_UNCEFACT), "XRechnungVersion_230_UNCEFACT");
    EXPECT_EQ(ToString(V::XRechnungVersion_30x_UBL), "XRechnungVersion_30x_UBL");
    EXPECT_EQ(ToString(V::XRechnungVersion_30x_UNCEFACT), "XRechnungVersion_30x_UNCEFACT");
    EXPECT_EQ(ToString(V::XRechnungVersion_ReadingSupport_ZUGFeRDFacturX),
              "XRechnungVersion_ReadingSupport_ZUGFeRDFacturX");
    // Pins the last member's underlying value to 5.
    EXPECT_EQ(static_cast<int>(V::XRechnungVersion_ReadingSupport_ZUGFeRDFacturX), 5);
}

// The streaming reader and the loaded tree agree on every real invoice as well.
TEST(VersionDetection, RealInvoicesStreamingMatchesDocument) {
    const std::filesystem::path data = test::TestData();
    if (data.empty())
        GTEST_SKIP() << "Testdaten fehlen: " << BELEGWART_TESTDATA_DIR;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        if (entry.path().extension() != ".xml")
            continue;
        ++files;
        SCOPED_TRACE(entry.path().string());
        std::string streamed, loaded;
        try {
            streamed = ToString(TXRechnungValidationHelper::GetXRechnungVersion(entry.path().string()));
        } catch (const XmlError& e) {
            // Both sides reduce errors to "error", so they are compared only on whether they
            // failed, not on the message.
            streamed = "error";
        }
        try {
            loaded = ToString(
                TXRechnungValidationHelper::GetXRechnungVersion(XmlDocument::LoadFromFile(entry.path())));
        } catch (const XmlError& e) {
            loaded = "error";
        }
        EXPECT_EQ(streamed, loaded);
    }
    // More than 100 files are required, so a nearly empty data directory fails instead of passing
    // without checking anything.
    EXPECT_GT(files, 100);
}

} // namespace
} // namespace belegwart::xml
