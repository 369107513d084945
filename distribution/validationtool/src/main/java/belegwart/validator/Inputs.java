package belegwart.validator;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

import javax.xml.XMLConstants;
import javax.xml.parsers.SAXParserFactory;
import javax.xml.transform.sax.SAXSource;

import org.xml.sax.ErrorHandler;
import org.xml.sax.InputSource;
import org.xml.sax.SAXParseException;
import org.xml.sax.XMLReader;

/** XML input without network access, external entities, DTD loading or document type declarations. */
final class Inputs {
    private Inputs() {
    }

    /** A parse or validation message in the shape of the report input's xmlSyntaxError. */
    static final class Problem {
        final String severity;
        final String message;
        final int line;
        final int column;

        Problem(String severity, SAXParseException e) {
            this.severity = severity;
            this.message = e.getMessage() == null ? e.toString() : e.getMessage();
            this.line = e.getLineNumber();
            this.column = e.getColumnNumber();
        }

        Problem(String severity, String message) {
            this.severity = severity;
            this.message = message == null ? "" : message;
            this.line = 0;
            this.column = 0;
        }

        boolean isError() {
            return !"SEVERITY_WARNING".equals(severity);
        }
    }

    /** Collects every message instead of stopping at the first error (fatal errors still stop). */
    static final class Collector implements ErrorHandler {
        final List<Problem> problems = new ArrayList<>();

        @Override
        public void warning(SAXParseException e) {
            problems.add(new Problem("SEVERITY_WARNING", e));
        }

        @Override
        public void error(SAXParseException e) {
            problems.add(new Problem("SEVERITY_ERROR", e));
        }

        @Override
        public void fatalError(SAXParseException e) throws SAXParseException {
            problems.add(new Problem("SEVERITY_FATAL_ERROR", e));
            throw e;
        }

        /** The last error (the fatal one, when the parser stopped), as a list of at most one. */
        List<Problem> lastError() {
            List<Problem> last = new ArrayList<>();
            for (Problem p : problems) {
                if (p.isError()) {
                    last.clear();
                    last.add(p);
                }
            }
            return last;
        }

        boolean hasErrors() {
            for (Problem p : problems) {
                if (p.isError()) {
                    return true;
                }
            }
            return false;
        }
    }

    static XMLReader reader(ErrorHandler handler) throws Exception {
        SAXParserFactory f = SAXParserFactory.newInstance();
        f.setNamespaceAware(true);
        f.setFeature(XMLConstants.FEATURE_SECURE_PROCESSING, true);
        f.setFeature("http://xml.org/sax/features/external-general-entities", false);
        f.setFeature("http://xml.org/sax/features/external-parameter-entities", false);
        f.setFeature("http://apache.org/xml/features/nonvalidating/load-external-dtd", false);
        // As the KoSIT validator: a document type declaration, even an empty one, makes the
        // document unacceptable (one parse error), so no entity of any kind is ever read.
        f.setFeature("http://apache.org/xml/features/disallow-doctype-decl", true);
        f.setXIncludeAware(false);
        XMLReader r = f.newSAXParser().getXMLReader();
        if (handler != null) {
            r.setErrorHandler(handler);
        }
        return r;
    }

    static SAXSource secureSource(Path file) throws Exception {
        return secureSource(file, null);
    }

    static SAXSource secureSource(Path file, ErrorHandler handler) throws Exception {
        InputSource in = new InputSource(file.toAbsolutePath().toUri().toString());
        SAXSource s = new SAXSource(reader(handler), in);
        s.setSystemId(in.getSystemId());
        return s;
    }
}
