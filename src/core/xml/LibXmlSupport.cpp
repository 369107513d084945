/*
 * Wraps libxml2 for the xml area: one-time setup with an entity loader that answers null for every
 * request, I/O callbacks that pull from a std::istream, and per-parse error collection. The parse
 * functions follow the same steps: EnsureInitialised, a stream or memory context, an
 * ErrorCollector reached through the context's _private, the parse, then taking ownership of myDoc
 * so the tree is freed by DocPtr. ParseOptionsFor runs ReadProlog ahead of a full parse to decide
 * whether XML_PARSE_HUGE may be added, then seeks the stream back.
 */
#include "core/xml/LibXmlSupport.h"

#include "core/Error.h"
#include "core/platform/TextEncoding.h"

#include <ios>
#include <limits>
#include <mutex>

namespace belegwart::xml::libxml {

namespace {

// Answering null for every URL and ID means no DTD, external entity or other resource is loaded.
xmlParserInput* RefuseExternalEntity(const char*, const char*, xmlParserCtxt*) {
    return nullptr;
}

// The parser context hands its own address to the error callback; the collector rides along
// in _private, which libxml2 leaves to the application.
void ParserErrorHandler(void* ctxt, xmlError* error) {
    auto* parser = static_cast<xmlParserCtxt*>(ctxt);
    // Without a collector in _private the error is dropped and does not reach libxml2's default
    // output.
    if (parser != nullptr && parser->_private != nullptr)
        ErrorCollector::Handler(parser->_private, error);
}

// libxml2 quotes the offending bytes of a document in its message: they may be no UTF-8 and may
// hold line breaks. The message stays one line of valid text.
std::string TrimmedMessage(const char* message) {
    std::string text = platform::ValidUtf8(message != nullptr ? message : "");
    // Trailing breaks and spaces go first, so "Premature end of data\n" loses its break instead of
    // ending in a space.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    // Remaining control bytes, such as line breaks or tabs inside quoted content, become spaces.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return text.empty() ? "unbekannter Fehler" : text;
}

} // namespace

void EnsureInitialised() {
    // call_once runs the setup a single time even when several threads start their first parse
    // together.
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(RefuseExternalEntity);
    });
}

void ErrorCollector::Handler(void* self, xmlError* error) {
    auto* collector = static_cast<ErrorCollector*>(self);
    // Warnings (levels below XML_ERR_ERROR) neither fail the parse nor replace the reason.
    if (collector == nullptr || error == nullptr || error->level < XML_ERR_ERROR)
        return;
    const bool fatal = error->level == XML_ERR_FATAL;
    // The first fatal error explains a failed parse best; later ones are mostly consequences.
    if (!collector->m_failed || (fatal && !collector->m_fatal)) {
        collector->m_line = error->line;
        collector->m_reason = TrimmedMessage(error->message);
        collector->m_fatal = fatal;
    }
    // Set on every error, so failed() holds even when the stored reason came from an earlier one.
    collector->m_failed = true;
}

int StreamInput::Read(void* self, char* buffer, int len) {
    auto* input = static_cast<StreamInput*>(self);
    if (len <= 0)
        return 0;
    // Nothing may be thrown through libxml2's C frames. A caller's exception mask on failbit
    // fires at the mere end of the data, so only badbit counts as a read error.
    try {
        // An ios_base::failure, thrown only when the caller's mask holds a set bit, falls through
        // to the badbit test; any other exception counts as a read error.
        input->m_in.read(buffer, len);
    } catch (const std::ios_base::failure&) {
    } catch (...) {
        input->m_failed = true;
        return -1;
    }
    if (input->m_in.bad()) {
        input->m_failed = true;
        return -1;
    }
    // gcount is at most len, so it fits an int; a short or zero count at the end of data ends the
    // input.
    return static_cast<int>(input->m_in.gcount());
}

TextReaderPtr OpenReader(StreamInput& input, ErrorCollector& errors, const std::string& file,
                         const std::string& what, int options) {
    // The reader keeps &input as callback context and no close callback is given, so `input` must
    // outlive the reader and the stream stays the caller's.
    TextReaderPtr reader(xmlReaderForIO(&StreamInput::Read, nullptr, &input, nullptr, nullptr, options));
    if (!reader)
        throw XmlError(file, 0, what + " kann nicht gelesen werden: kein Speicher für den XML-Leser");
    // Binds `errors` to this reader only; it too must outlive the reader.
    xmlTextReaderSetStructuredErrorHandler(reader.get(), &ErrorCollector::Handler, &errors);
    return reader;
}

void ThrowNotWellFormed(const std::string& file, const std::string& what, const ErrorCollector& errors) {
    throw XmlError(file, errors.line(),
                   what + " ist kein wohlgeformtes XML (Zeile " + std::to_string(errors.line()) +
                       "): " + (errors.reason().empty() ? "unbekannter Fehler" : errors.reason()));
}

DocPtr ParseStream(std::istream& in, const std::string& file, const std::string& what) {
    EnsureInitialised();
    // Must come before StreamInput starts reading: ReadProlog consumes bytes that ParseOptionsFor
    // seeks back over. Its ios_base::failure when the seek fails is not caught here.
    const int options = ParseOptionsFor(in);
    StreamInput input(in);
    ParserCtxtPtr ctxt(
        xmlCreateIOParserCtxt(nullptr, nullptr, &StreamInput::Read, nullptr, &input, XML_CHAR_ENCODING_NONE));
    if (!ctxt)
        throw XmlError(file, 0, what + " kann nicht gelesen werden: kein Speicher für den XML-Parser");
    ErrorCollector errors;
    // ParserErrorHandler finds the collector here; `errors` lives until after the parse.
    ctxt->_private = &errors;
    ctxt->sax->serror = &ParserErrorHandler;
    xmlCtxtUseOptions(ctxt.get(), options);
    xmlParseDocument(ctxt.get());
    // Taking myDoc and clearing it means DocPtr frees the tree on every path below, including the
    // throws.
    DocPtr doc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    if (input.failed())
        throw XmlError(file, 0, what + " kann nicht vollständig gelesen werden");
    // Any one of the three fails the parse; a missing tree with nothing collected still throws,
    // with the default reason.
    if (!ctxt->wellFormed || errors.failed() || !doc)
        ThrowNotWellFormed(file, what, errors);
    return doc;
}

ErrorCollector CheckWellFormed(std::istream& in) {
    EnsureInitialised();
    // libxml2's own handlers keep the DTD and entity declarations; the content handlers do
    // nothing, so no element or text is ever kept.
    xmlSAXHandler sax{};
    // Fills in libxml2's default SAX2 handlers first; only the content callbacks are then replaced
    // by no-ops.
    xmlSAXVersion(&sax, 2);
    sax.startElementNs = [](void*, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**, int,
                            int, const xmlChar**) {};
    sax.endElementNs = [](void*, const xmlChar*, const xmlChar*, const xmlChar*) {};
    sax.characters = [](void*, const xmlChar*, int) {};
    sax.ignorableWhitespace = [](void*, const xmlChar*, int) {};
    sax.cdataBlock = [](void*, const xmlChar*, int) {};
    sax.comment = [](void*, const xmlChar*) {};
    sax.processingInstruction = [](void*, const xmlChar*, const xmlChar*) {};
    sax.reference = [](void*, const xmlChar*) {};
    sax.serror = &ParserErrorHandler;

    ErrorCollector errors;
    int options = kParseOptions;
    try {
        // When the stream cannot be put back after the prolog, the empty collector is returned, so
        // failed() is false; the same holds when no context can be made.
        options = ParseOptionsFor(in);
    } catch (const std::ios_base::failure&) {
        return errors;
    }
    StreamInput input(in);
    ParserCtxtPtr ctxt(
        xmlCreateIOParserCtxt(&sax, nullptr, &StreamInput::Read, nullptr, &input, XML_CHAR_ENCODING_NONE));
    if (!ctxt)
        return errors;
    ctxt->_private = &errors;
    xmlCtxtUseOptions(ctxt.get(), options);
    xmlParseDocument(ctxt.get());
    // The default document handler may still create myDoc; taking it here frees it.
    DocPtr doc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    return errors;
}

Prolog ReadProlog(std::istream& in) {
    EnsureInitialised();
    // The callbacks reach this stack object through the context's _private.
    struct State {
        ErrorCollector errors;
        Prolog prolog;
        bool element = false;
    } state;
    xmlSAXHandler sax{};
    xmlSAXVersion(&sax, 2);
    // The parser hands its own context to the callbacks (no user data of ours).
    sax.internalSubset = [](void* ctxt, const xmlChar*, const xmlChar*, const xmlChar*) {
        auto* parser = static_cast<xmlParserCtxt*>(ctxt);
        // Set for any DOCTYPE; stopping here means no declaration inside it is processed.
        static_cast<State*>(parser->_private)->prolog.documentType = true;
        xmlStopParser(parser);
    };
    sax.startElementNs = [](void* ctxt, const xmlChar*, const xmlChar*, const xmlChar*, int, const xmlChar**,
                            int, int, const xmlChar**) {
        auto* parser = static_cast<xmlParserCtxt*>(ctxt);
        static_cast<State*>(parser->_private)->element = true;
        xmlStopParser(parser);
    };
    // _private holds a State here, not an ErrorCollector, so ParserErrorHandler cannot be used.
    sax.serror = [](void* ctxt, xmlError* error) {
        auto* parser = static_cast<xmlParserCtxt*>(ctxt);
        if (parser != nullptr && parser->_private != nullptr)
            ErrorCollector::Handler(&static_cast<State*>(parser->_private)->errors, error);
    };
    StreamInput input(in);
    ParserCtxtPtr ctxt(
        xmlCreateIOParserCtxt(&sax, nullptr, &StreamInput::Read, nullptr, &input, XML_CHAR_ENCODING_NONE));
    if (!ctxt) {
        // readable stays false, so ParseOptionsFor falls back to kParseOptions.
        state.prolog.reason = "kein Speicher für den XML-Parser";
        return state.prolog;
    }
    ctxt->_private = &state;
    // The prolog itself is read with the default limits, never with XML_PARSE_HUGE.
    xmlCtxtUseOptions(ctxt.get(), kParseOptions);
    xmlParseDocument(ctxt.get());
    DocPtr doc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    const bool reached = state.element || state.prolog.documentType;
    // A read error is named before a parse error, and both before a missing element.
    if (input.failed())
        state.prolog.reason = "Lesefehler";
    else if (state.errors.failed())
        state.prolog.reason = "Zeile " + std::to_string(state.errors.line()) + ": " + state.errors.reason();
    else if (!reached)
        state.prolog.reason = "kein Element";
    // Readable only when the parse stopped at an element or DOCTYPE with no read or parse error.
    state.prolog.readable = reached && !input.failed() && !state.errors.failed();
    return state.prolog;
}

int ParseOptionsFor(std::istream& in) {
    const std::streampos start = in.tellg();
    // A stream without a position (tellg gives -1) cannot be read twice, so HUGE stays off.
    if (start == std::streampos(-1))
        return kParseOptions;
    const Prolog prolog = ReadProlog(in);
    // ReadProlog may leave eof or fail set, and seekg does nothing on a failed stream.
    in.clear();
    if (!in.seekg(start))
        throw std::ios_base::failure("seek");
    // Example: "<?xml version="1.0"?><Invoice>" gives kParseOptions | XML_PARSE_HUGE; a leading
    // "<!DOCTYPE Invoice>" gives kParseOptions.
    return prolog.readable && !prolog.documentType ? kParseOptions | XML_PARSE_HUGE : kParseOptions;
}

DocPtr ParseUtf8Text(const char* data, std::size_t size, ErrorCollector& errors) {
    EnsureInitialised();
    // The memory context takes an int size; longer text answers null without touching `errors`.
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    ParserCtxtPtr ctxt(xmlCreateMemoryParserCtxt(data, static_cast<int>(size)));
    if (!ctxt)
        return nullptr;
    ctxt->_private = &errors;
    ctxt->sax->serror = &ParserErrorHandler;
    // XML_PARSE_IGNORE_ENC and the switch to UTF-8 keep an encoding declaration from changing how
    // the bytes are decoded.
    xmlCtxtUseOptions(ctxt.get(), kParseOptions | XML_PARSE_IGNORE_ENC);
    xmlSwitchEncoding(ctxt.get(), XML_CHAR_ENCODING_UTF8);
    xmlParseDocument(ctxt.get());
    DocPtr doc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    // The partial tree, if any, is freed by `doc` here.
    if (!ctxt->wellFormed || errors.failed())
        return nullptr;
    return doc;
}

} // namespace belegwart::xml::libxml
