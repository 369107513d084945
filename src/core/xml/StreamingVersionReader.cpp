/*
 * Finds the XRechnung version by streaming a document once through libxml2's text reader.
 * DetectVersionStreaming hands every node to a Detector, which uses depth to find the UBL
 * customization identifier directly under the root, or for CII the guideline identifier under the
 * guideline parameter under a document context. The identifier's direct children are captured and
 * its text turned into a version by the shared rules. A text-rule error is kept in an Outcome and
 * raised only after the whole input read without parse error; a parse error is described again by
 * a full parse when the stream can be rewound.
 */
#include "core/xml/StreamingVersionReader.h"

#include "core/Error.h"
#include "core/xml/LibXmlSupport.h"
#include "core/xml/VersionRules.h"

#include <optional>

namespace belegwart::xml::detail {

namespace {

using libxml::Chars;

// What one identifier element gives: an answer, or the text-rule error to raise once the
// whole input has proved well-formed (a parse error comes first, as when loading).
struct Outcome {
    // Unknown unless an identifier was found and answered.
    TXRechnungVersion version = TXRechnungVersion::XRechnungVersion_Unknown;
    std::optional<std::string> textError;
    // Line of the identifier's start tag, used for the text error.
    int line = 0;
};

// The text rule, fed with the reader's nodes below one element.
struct TextCapture {
    // The captured element's end tag comes at this same depth and closes the capture.
    int depth = 0;
    std::string name;
    int line = 0;
    // Every direct child node counts, whether text, comment or element.
    int children = 0;
    bool onlyChildIsText = false;
    std::string value;
};

bool IsTextType(int type) {
    return type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_CDATA ||
           type == XML_READER_TYPE_WHITESPACE || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE;
}

class Detector {
public:
    explicit Detector(xmlTextReader* reader) : m_reader(reader) {}

    // Called for every node the reader delivers, in document order.
    void onNode() {
        const int type = xmlTextReaderNodeType(m_reader);
        const int depth = xmlTextReaderDepth(m_reader);
        // While capturing, only the identifier's direct children and its end tag matter; deeper
        // nodes are skipped and no other element is matched.
        if (m_capture) {
            if (type == XML_READER_TYPE_END_ELEMENT && depth == m_capture->depth)
                finishCapture();
            else if (depth == m_capture->depth + 1 && type != XML_READER_TYPE_END_ELEMENT)
                countChild(type);
            return;
        }
        if (type == XML_READER_TYPE_END_ELEMENT) {
            // Depth 2 closes the guideline parameter, depth 1 the document context.
            if (depth == 2 && m_inParameter)
                m_inParameter = false;
            else if (depth == 1 && m_inContext)
                finishContext();
            return;
        }
        if (type == XML_READER_TYPE_ELEMENT)
            onElement(depth);
    }

    Outcome result() const {
        switch (m_root) {
        case rules::RootKind::Ubl:
            return m_ubl;
        case rules::RootKind::Cii:
            // The prefixed context wins wherever it stands; another matching context is used only
            // when no prefixed one was seen.
            if (m_prefixedContext)
                return *m_prefixedContext;
            if (m_anyContext)
                return *m_anyContext;
            // No context at all answers Unknown without an error.
            return {};
        case rules::RootKind::Other:
            break;
        }
        return {};
    }

private:
    bool matches(std::string_view wanted) const {
        const char* qualified = Chars(xmlTextReaderConstName(m_reader));
        const char* local = Chars(xmlTextReaderConstLocalName(m_reader));
        return rules::NameMatches(qualified != nullptr ? qualified : "", local != nullptr ? local : "",
                                  wanted);
    }
    // An empty element gets no end element node from the reader, so its state has to be finished
    // at once.
    bool empty() const { return xmlTextReaderIsEmptyElement(m_reader) == 1; }

    void onElement(int depth) {
        if (depth == 0) {
            const char* name = Chars(xmlTextReaderConstName(m_reader));
            // Every later match depends on this classification of the root's qualified name.
            m_root = rules::ClassifyRoot(name != nullptr ? name : "");
            return;
        }
        // Only the first matching customization identifier is taken; later ones are ignored.
        if (depth == 1 && m_root == rules::RootKind::Ubl && !m_ublTaken && matches(rules::kCustomizationId)) {
            m_ublTaken = true;
            m_target = Target::Ubl;
            startCapture(depth);
        } else if (depth == 1 && m_root == rules::RootKind::Cii) {
            // "rsm:ExchangedDocumentContext" wins over an earlier context under another
            // prefix, so the first of each kind is evaluated and the choice made at the end.
            m_forPrefixed = !m_prefixedContext && matches(rules::kContextPrefixed);
            // Each flag is set only while its slot is empty, so a later context of an already
            // evaluated kind is skipped; one element may set both.
            m_forAny = !m_anyContext && matches(rules::kContext);
            if (!m_forPrefixed && !m_forAny)
                return;
            // Reset per evaluated context, so a parameter or identifier of an earlier context does
            // not carry over.
            m_context = Outcome{};
            m_parameterTaken = false;
            m_idTaken = false;
            m_inContext = true;
            // An empty context gives an Outcome with Unknown and no error.
            if (empty())
                finishContext();
        } else if (depth == 2 && m_inContext && !m_parameterTaken && matches(rules::kGuidelineParameter)) {
            m_parameterTaken = true;
            // Only the first parameter of a context counts; an empty one is not entered, so no
            // identifier follows.
            m_inParameter = !empty();
        } else if (depth == 3 && m_inParameter && !m_idTaken && matches(rules::kGuidelineId)) {
            m_idTaken = true;
            m_target = Target::Cii;
            // Tells finishCapture where to store the Outcome.
            startCapture(depth);
        }
    }

    void startCapture(int depth) {
        TextCapture capture;
        capture.depth = depth;
        const char* name = Chars(xmlTextReaderConstName(m_reader));
        capture.name = name != nullptr ? name : "";
        capture.line = xmlTextReaderGetParserLineNumber(m_reader);
        m_capture = std::move(capture);
        // An empty identifier is answered as empty text.
        if (empty())
            finishCapture();
    }

    void countChild(int type) {
        // Only the first child can set the value; any later child makes the count exceed one.
        if (++m_capture->children == 1 && IsTextType(type)) {
            m_capture->onlyChildIsText = true;
            const char* value = Chars(xmlTextReaderConstValue(m_reader));
            m_capture->value = value != nullptr ? value : "";
        }
    }

    void finishCapture() {
        Outcome outcome;
        outcome.line = m_capture->line;
        // Example: "<cbc:CustomizationID>urn:x</cbc:CustomizationID>" has one text child and is
        // answered; "<id>a<!--c-->b</id>" has three children and becomes a text error.
        if (m_capture->children == 0 || (m_capture->children == 1 && m_capture->onlyChildIsText)) {
            const std::string text = m_capture->children == 0 ? std::string() : m_capture->value;
            outcome.version = m_target == Target::Ubl ? rules::UblAnswer(text) : rules::CiiAnswer(text);
        } else {
            outcome.textError = "Element \"" + m_capture->name + "\" enthält keinen einzelnen Textknoten";
        }
        (m_target == Target::Ubl ? m_ubl : m_context) = std::move(outcome);
        m_capture.reset();
    }

    void finishContext() {
        if (m_forPrefixed)
            m_prefixedContext = m_context;
        if (m_forAny)
            m_anyContext = m_context;
        m_inContext = false;
        m_inParameter = false;
    }

    enum class Target { Ubl, Cii };

    xmlTextReader* m_reader;
    rules::RootKind m_root = rules::RootKind::Other;
    std::optional<TextCapture> m_capture;
    Target m_target = Target::Ubl;

    bool m_ublTaken = false;
    Outcome m_ubl;

    bool m_inContext = false;
    bool m_forPrefixed = false;
    bool m_forAny = false;
    bool m_parameterTaken = false;
    bool m_inParameter = false;
    bool m_idTaken = false;
    Outcome m_context;
    std::optional<Outcome> m_prefixedContext;
    std::optional<Outcome> m_anyContext;
};

} // namespace

TXRechnungVersion DetectVersionStreaming(std::istream& in, const std::string& file, const std::string& what) {
    libxml::EnsureInitialised();
    // Kept before ParseOptionsFor so the stream can be rewound for the second description of a
    // parse error.
    const std::streampos start = in.tellg();
    // Large text nodes as the validator reads them (a big attachment), unless a DTD could
    // expand entities.
    int options = libxml::kParseOptions;
    try {
        options = libxml::ParseOptionsFor(in);
    } catch (const std::ios_base::failure&) {
        // ParseOptionsFor throws only when it cannot put the stream back after the prolog.
        throw XmlError(file, 0, what + " kann nicht vollständig gelesen werden");
    }
    libxml::StreamInput input(in);
    libxml::ErrorCollector errors;
    const libxml::TextReaderPtr reader = libxml::OpenReader(input, errors, file, what, options);

    Detector detector(reader.get());
    int status = 0;
    // The reader answers 1 per node, 0 at the end and -1 on error; the loop also stops at the
    // first collected error.
    while ((status = xmlTextReaderRead(reader.get())) == 1 && !errors.failed())
        detector.onNode();
    if (input.failed())
        throw XmlError(file, 0, what + " kann nicht vollständig gelesen werden");
    // A -1 status counts as a parse failure even when nothing was collected.
    if (status != 0 || errors.failed()) {
        // The reader parses in push mode, whose messages are vaguer ("Extra content at the end
        // of the document" for a missing end tag). Describe the error as loading would.
        in.clear();
        // When rewinding fails or the full parse finds nothing, the reader's own errors are
        // thrown.
        if (start != std::streampos(-1) && in.seekg(start)) {
            const libxml::ErrorCollector described = libxml::CheckWellFormed(in);
            if (described.failed())
                libxml::ThrowNotWellFormed(file, what, described);
        }
        libxml::ThrowNotWellFormed(file, what, errors);
    }

    // Reached only after the whole input proved well-formed, so a parse error always comes before
    // a text error.
    Outcome outcome = detector.result();
    if (outcome.textError)
        throw XmlError(file, outcome.line, *outcome.textError);
    return outcome.version;
}

} // namespace belegwart::xml::detail
