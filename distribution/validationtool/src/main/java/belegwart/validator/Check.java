package belegwart.validator;

import java.io.File;
import java.io.FileInputStream;
import java.io.InputStream;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.time.OffsetDateTime;
import java.time.format.DateTimeFormatter;
import java.util.ArrayList;
import java.util.Base64;
import java.util.List;

import javax.xml.XMLConstants;
import javax.xml.transform.stream.StreamSource;
import javax.xml.validation.Validator;

import net.sf.saxon.s9api.DocumentBuilder;
import net.sf.saxon.s9api.Processor;
import net.sf.saxon.s9api.QName;
import net.sf.saxon.s9api.SaxonApiException;
import net.sf.saxon.s9api.Serializer;
import net.sf.saxon.s9api.XPathCompiler;
import net.sf.saxon.s9api.XPathSelector;
import net.sf.saxon.s9api.XdmDestination;
import net.sf.saxon.s9api.XdmItem;
import net.sf.saxon.s9api.XdmNode;
import net.sf.saxon.s9api.XsltExecutable;
import net.sf.saxon.s9api.XsltTransformer;

/** Checks one document: well-formedness, scenario, XML Schema, Schematron, report, acceptance. */
final class Check {
    static final String NS_INPUT = "http://www.xoev.de/de/validator/framework/1/createreportinput";
    static final String NS_SVRL = "http://purl.oclc.org/dsdl/svrl";
    static final String NS_XHTML = "http://www.w3.org/1999/xhtml";
    static final String ENGINE = "Belegwart-Prüfwerkzeug (KoSIT-Szenarioformat) 1.5.0";

    /** What the console and the exit code need. */
    static final class Outcome {
        String scenario;
        boolean wellFormed;
        int schemaErrors;
        int schematronErrors;
        int schematronWarnings;
        /** The report's messages by effective level (after the scenario's customLevel). */
        int errors;
        int warnings;
        int informations;
        boolean accepted;
        Path report;
        final List<Path> htmlFiles = new ArrayList<>();
        String processingError;
    }

    private final Configuration cfg;
    private final Processor processor;
    private final Options options;

    Check(Configuration cfg, Options options) {
        this.cfg = cfg;
        this.processor = cfg.processor;
        this.options = options;
    }

    /**
     * The report's base name as the KoSIT validator 1.5.0 makes it: from the file's URL form, so a
     * blank or a non-ASCII letter comes out percent-encoded.
     */
    static String reportBaseName(Path input) {
        String raw = input.toAbsolutePath().toUri().getRawPath();
        String last = raw.substring(raw.lastIndexOf('/') + 1);
        int dot = last.lastIndexOf('.');
        return dot > 0 ? last.substring(0, dot) : last;
    }

    Outcome run(Path input) throws Exception {
        Outcome out = new Outcome();
        // Through java.io: a channel's read of the whole file takes a direct buffer of its size,
        // and direct memory is bounded far below the largest invoice.
        byte[] bytes;
        try (InputStream stream = new FileInputStream(input.toFile())) {
            bytes = stream.readAllBytes();
        }
        StringBuilder in = new StringBuilder();
        in.append("<in:createReportInput xmlns:in=\"").append(NS_INPUT).append("\" xmlns:s=\"")
                .append(Configuration.NS_SCENARIOS).append("\" frameworkVersion=\"1.0.0\">");
        in.append("<in:engine><in:name>").append(esc(ENGINE)).append("</in:name></in:engine>");
        in.append("<in:timestamp>")
                .append(OffsetDateTime.now().withNano(0).format(DateTimeFormatter.ISO_OFFSET_DATE_TIME))
                .append("</in:timestamp>");
        in.append("<in:documentIdentification><in:documentHash><in:hashAlgorithm>SHA-256</in:hashAlgorithm>")
                .append("<in:hashValue>")
                .append(Base64.getEncoder().encodeToString(MessageDigest.getInstance("SHA-256").digest(bytes)))
                .append("</in:hashValue></in:documentHash><in:documentReference>")
                .append(esc(input.getFileName().toString())).append("</in:documentReference></in:documentIdentification>");

        Inputs.Collector parseProblems = new Inputs.Collector();
        XdmNode document = null;
        try {
            DocumentBuilder builder = processor.newDocumentBuilder();
            builder.setLineNumbering(true);
            document = builder.build(Inputs.secureSource(input, parseProblems));
        } catch (SaxonApiException e) {
            document = null;
            if (!parseProblems.hasErrors()) {
                parseProblems.problems.add(new Inputs.Problem("SEVERITY_FATAL_ERROR", e.getMessage()));
            }
        }
        out.wellFormed = document != null && !parseProblems.hasErrors();

        Scenario sc = null;
        if (out.wellFormed) {
            sc = cfg.match(document);
        }
        XsltExecutable reportXslt;
        if (sc != null) {
            cfg.prepare(sc);
            out.scenario = sc.name;
            in.append(serialize(sc.element));
            in.append("<in:validationResultsWellformedness/>");
            Inputs.Collector schemaProblems = validateSchema(sc, input);
            out.schemaErrors = countErrors(schemaProblems);
            in.append("<in:validationResultsXmlSchema>");
            for (XdmNode r : sc.schemaResources) {
                in.append(serialize(r));
            }
            appendProblems(in, schemaProblems);
            in.append("</in:validationResultsXmlSchema>");
            // Like the KoSIT validator, Schematron runs only on a schema-valid document.
            if (out.schemaErrors == 0) {
                for (int i = 0; i < sc.schematrons.size(); ++i) {
                    XdmNode svrl = transform(sc.schematrons.get(i), document, null);
                    countSvrl(svrl, out);
                    in.append("<in:validationResultsSchematron>");
                    in.append(serialize(sc.schematronResources.get(i)));
                    in.append("<in:results>").append(serialize(svrl)).append("</in:results>");
                    in.append("</in:validationResultsSchematron>");
                }
            }
            reportXslt = sc.report;
        } else {
            in.append("<in:validationResultsWellformedness>");
            if (!out.wellFormed) {
                // The KoSIT validator reports a parse failure as one message: the error that
                // stopped the parser.
                appendProblems(in, parseProblems.lastError());
            }
            in.append("</in:validationResultsWellformedness>");
            out.processingError = out.wellFormed ? "Kein Szenario passt zu diesem Dokument."
                    : hasDoctype(parseProblems)
                            ? "Das Dokument enthält eine Dokumenttyp-Deklaration (DOCTYPE) und wird deshalb nicht "
                                    + "angenommen; eine Rechnung braucht keine."
                            : "Das Dokument ist kein wohlgeformtes XML.";
            in.append("<in:processingError><in:error>").append(esc(out.processingError))
                    .append("</in:error></in:processingError>");
            reportXslt = cfg.noScenarioReport();
        }
        in.append("</in:createReportInput>");

        XdmNode reportInput = processor.newDocumentBuilder()
                .build(new StreamSource(new java.io.StringReader(in.toString())));
        if (reportXslt == null) {
            throw new IllegalStateException("Die Konfiguration nennt keinen Bericht für Dokumente ohne Szenario.");
        }
        XdmNode report = transform(reportXslt, reportInput, document);

        countEffective(report, out);
        if (sc != null && sc.acceptMatch != null) {
            XPathSelector s = sc.acceptMatch.load();
            s.setContextItem(report);
            out.accepted = s.effectiveBooleanValue();
        } else {
            out.accepted = sc != null && out.schemaErrors == 0 && out.errors == 0;
        }

        String base = reportBaseName(input);
        out.report = options.outputDirectory.resolve(base + "-report.xml");
        write(report, out.report, "xml");
        if (options.html) {
            extractHtml(report, base, out);
        }
        if (options.print) {
            System.out.println(serialize(report));
        }
        return out;
    }

    /** Whether the parser stopped at a document type declaration (its message names the feature in every language). */
    private static boolean hasDoctype(Inputs.Collector c) {
        for (Inputs.Problem p : c.lastError()) {
            if (p.message.contains("disallow-doctype-decl")) {
                return true;
            }
        }
        return false;
    }

    private Inputs.Collector validateSchema(Scenario sc, Path input) throws Exception {
        Inputs.Collector problems = new Inputs.Collector();
        Validator v = sc.schema.newValidator();
        v.setProperty(XMLConstants.ACCESS_EXTERNAL_DTD, "");
        v.setProperty(XMLConstants.ACCESS_EXTERNAL_SCHEMA, "");
        v.setErrorHandler(problems);
        try {
            v.validate(Inputs.secureSource(input, problems));
        } catch (org.xml.sax.SAXParseException e) {
            // already recorded as a fatal error
        }
        return problems;
    }

    private static int countErrors(Inputs.Collector c) {
        int n = 0;
        for (Inputs.Problem p : c.problems) {
            if (p.isError()) {
                ++n;
            }
        }
        return n;
    }

    private void countSvrl(XdmNode svrl, Outcome out) throws SaxonApiException {
        XPathCompiler xc = processor.newXPathCompiler();
        xc.declareNamespace("svrl", NS_SVRL);
        for (XdmItem item : xc.evaluate("//svrl:failed-assert | //svrl:successful-report", svrl)) {
            String flag = ((XdmNode) item).getAttributeValue(new QName("flag"));
            if (flag != null && (flag.equals("warning") || flag.equals("information"))) {
                ++out.schematronWarnings;
            } else {
                ++out.schematronErrors;
            }
        }
    }

    private void countEffective(XdmNode report, Outcome out) throws SaxonApiException {
        XPathCompiler xc = processor.newXPathCompiler();
        xc.declareNamespace("rep", "http://www.xoev.de/de/validator/varl/1");
        xc.declareNamespace("bw", "urn:belegwart:report");
        for (XdmItem item : xc.evaluate("//rep:message/string((@bw:effectiveLevel, @level)[1])", report)) {
            String level = item.getStringValue();
            if (level.equals("warning")) {
                ++out.warnings;
            } else if (level.equals("information")) {
                ++out.informations;
            } else {
                ++out.errors;
            }
        }
    }

    private void appendProblems(StringBuilder in, Inputs.Collector c) {
        appendProblems(in, c.problems);
    }

    private void appendProblems(StringBuilder in, List<Inputs.Problem> problems) {
        for (Inputs.Problem p : problems) {
            in.append("<in:xmlSyntaxError><in:message>").append(esc(p.message)).append("</in:message>");
            in.append("<in:severityCode>").append(p.severity).append("</in:severityCode>");
            if (p.line > 0) {
                in.append("<in:rowNumber>").append(p.line).append("</in:rowNumber>");
            }
            if (p.column > 0) {
                in.append("<in:columnNumber>").append(p.column).append("</in:columnNumber>");
            }
            in.append("</in:xmlSyntaxError>");
        }
    }

    private XdmNode transform(XsltExecutable x, XdmNode source, XdmNode inputDocument) throws SaxonApiException {
        XsltTransformer t = x.load();
        t.setInitialContextNode(source);
        if (inputDocument != null) {
            t.setParameter(new QName("input-document"), inputDocument);
        }
        XdmDestination d = new XdmDestination();
        t.setDestination(d);
        t.transform();
        return d.getXdmNode();
    }

    private String serialize(XdmNode node) throws SaxonApiException {
        Serializer s = processor.newSerializer();
        s.setOutputProperty(Serializer.Property.OMIT_XML_DECLARATION, "yes");
        return s.serializeNodeToString(node);
    }

    private void write(XdmNode node, Path file, String method) throws SaxonApiException {
        File f = file.toFile();
        Serializer s = processor.newSerializer(f);
        s.setOutputProperty(Serializer.Property.METHOD, method);
        s.setOutputProperty(Serializer.Property.ENCODING, "UTF-8");
        s.setOutputProperty(Serializer.Property.INDENT, "yes");
        if (method.equals("html")) {
            s.setOutputProperty(Serializer.Property.HTML_VERSION, "5");
        }
        s.serializeNode(node);
    }

    private void extractHtml(XdmNode report, String base, Outcome out) throws SaxonApiException {
        XPathCompiler xc = processor.newXPathCompiler();
        xc.declareNamespace("html", NS_XHTML);
        for (XdmItem item : xc.evaluate("//html:html | //html[not(ancestor::html:html)]", report)) {
            XdmNode node = (XdmNode) item;
            String type = node.getAttributeValue(new QName("data-report-type"));
            Path file = options.outputDirectory.resolve(base + "-" + (type == null ? "report" : type) + ".html");
            write(node, file, "html");
            out.htmlFiles.add(file);
        }
    }

    static String esc(String s) {
        StringBuilder b = new StringBuilder(s.length());
        for (int i = 0; i < s.length(); ++i) {
            char c = s.charAt(i);
            switch (c) {
                case '<':
                    b.append("&lt;");
                    break;
                case '>':
                    b.append("&gt;");
                    break;
                case '&':
                    b.append("&amp;");
                    break;
                case '"':
                    b.append("&quot;");
                    break;
                default:
                    // XML 1.0 forbids most control characters even as references.
                    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                        b.append(' ');
                    } else {
                        b.append(c);
                    }
            }
        }
        return b.toString();
    }
}
