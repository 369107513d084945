#pragma once
// Internal to the xml area: the one place that knows libxml2's types. Included by our .cpp files
// only, never by a public header.

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <istream>
#include <memory>
#include <string>

namespace belegwart::xml::libxml {

// Initialises libxml2 once per process and installs an entity loader that refuses everything:
// an invoice is outside input, so no DTD, external entity or network resource is ever fetched.
// Documents themselves are handed to libxml2 as bytes, never as a path or URL. The loader is
// process-wide: other code in the process that uses libxml2 must parse from memory or through
// I/O callbacks as well (xmlReadFile would be refused).
void EnsureInitialised();

// No network, no entity substitution, no DTD loading, libxml2's default limits (no
// XML_PARSE_HUGE) against entity expansion.
inline constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_BIG_LINES;

struct FreeDoc {
    void operator()(xmlDoc* p) const noexcept { xmlFreeDoc(p); }
};
struct FreeParserCtxt {
    void operator()(xmlParserCtxt* p) const noexcept { xmlFreeParserCtxt(p); }
};
struct FreeTextReader {
    void operator()(xmlTextReader* p) const noexcept { xmlFreeTextReader(p); }
};
struct FreeXPathContext {
    void operator()(xmlXPathContext* p) const noexcept { xmlXPathFreeContext(p); }
};
struct FreeXPathObject {
    void operator()(xmlXPathObject* p) const noexcept { xmlXPathFreeObject(p); }
};
struct FreeXmlChar {
    void operator()(xmlChar* p) const noexcept { xmlFree(p); }
};

using DocPtr = std::unique_ptr<xmlDoc, FreeDoc>;
using ParserCtxtPtr = std::unique_ptr<xmlParserCtxt, FreeParserCtxt>;
using TextReaderPtr = std::unique_ptr<xmlTextReader, FreeTextReader>;
using XPathContextPtr = std::unique_ptr<xmlXPathContext, FreeXPathContext>;
using XPathObjectPtr = std::unique_ptr<xmlXPathObject, FreeXPathObject>;
using XmlCharPtr = std::unique_ptr<xmlChar, FreeXmlChar>;

// Collects what libxml2 reports about one parse or one XPath evaluation, instead of letting it
// reach libxml2's process-wide error output. Attach it per parser context, reader or XPath
// context; nothing here is shared between threads.
class ErrorCollector {
public:
    static void Handler(void* self, xmlError* error);

    // True when an error (not a warning) was reported; namespace errors count, since an
    // undeclared prefix makes the names of the document meaningless.
    bool failed() const { return m_failed; }
    int line() const { return m_line; }
    const std::string& reason() const { return m_reason; }

private:
    bool m_failed = false;
    bool m_fatal = false;
    int m_line = 0;
    std::string m_reason;
};

// Feeds a std::istream to libxml2 through its I/O callbacks.
class StreamInput {
public:
    explicit StreamInput(std::istream& in) : m_in(in) {}
    static int Read(void* self, char* buffer, int len);
    bool failed() const { return m_failed; }

private:
    std::istream& m_in;
    bool m_failed = false;
};

// A streaming reader over `input` with the parser settings above, reporting into `errors`.
// Throws XmlError when libxml2 cannot make one.
TextReaderPtr OpenReader(StreamInput& input, ErrorCollector& errors, const std::string& file,
                         const std::string& what, int options = kParseOptions);

// `what` names the source in a German sentence: "Datei „x“", "Der Datenstrom".
[[noreturn]] void ThrowNotWellFormed(const std::string& file, const std::string& what,
                                     const ErrorCollector& errors);

// Parses all of `in` into a tree. Throws XmlError when the bytes are not well-formed XML.
DocPtr ParseStream(std::istream& in, const std::string& file, const std::string& what);

// Parses all of `in` without building a tree and answers what went wrong, with the same
// wording and line that ParseStream would give.
ErrorCollector CheckWellFormed(std::istream& in);

// What libxml2 sees before the first element, with entity substitution off and no network.
struct Prolog {
    bool readable = false;     // the prolog parsed up to the first element (or the declaration)
    bool documentType = false; // a document type declaration (internal or external subset)
    std::string reason;        // why it is not readable
};

// Reads `in` only as far as the first element (or a document type declaration), in whatever
// encoding libxml2 detects or the document declares (UTF-16, UTF-32, EBCDIC, ...).
Prolog ReadProlog(std::istream& in);

// The options for parsing all of `in`: kParseOptions, and XML_PARSE_HUGE when the stream can be
// read twice and its prolog has no document type declaration. Text nodes over 10 MB (a large
// attachment) are then read as the validator reads them; without a DTD there is no entity that
// could be expanded beyond the input's own size. The stream is left where it was.
int ParseOptionsFor(std::istream& in);

// Parses UTF-8 text; an encoding declaration inside it is ignored. Answers null (and never
// throws) when the text is not well-formed, so that callers can choose.
DocPtr ParseUtf8Text(const char* data, std::size_t size, ErrorCollector& errors);

inline const char* Chars(const xmlChar* s) {
    return reinterpret_cast<const char*>(s);
}
inline const xmlChar* XmlChars(const char* s) {
    return reinterpret_cast<const xmlChar*>(s);
}

} // namespace belegwart::xml::libxml
