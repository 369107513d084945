package belegwart.validator;

import java.net.URI;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.FutureTask;

import javax.xml.XMLConstants;
import javax.xml.transform.Source;
import javax.xml.transform.stream.StreamSource;
import javax.xml.validation.SchemaFactory;

import net.sf.saxon.s9api.DocumentBuilder;
import net.sf.saxon.s9api.Processor;
import net.sf.saxon.s9api.SaxonApiException;
import net.sf.saxon.s9api.XPathCompiler;
import net.sf.saxon.s9api.XdmItem;
import net.sf.saxon.s9api.XdmNode;
import net.sf.saxon.s9api.XsltCompiler;
import net.sf.saxon.s9api.XsltExecutable;

/** The scenario configuration ("scenarios.xml") with every resource compiled once. */
final class Configuration {
    static final String NS_SCENARIOS = "http://www.xoev.de/de/validator/framework/1/scenarios";

    final Processor processor;
    final XdmNode scenariosDocument;
    final List<Scenario> scenarios = new ArrayList<>();
    XsltExecutable noScenarioReport;
    XdmNode noScenarioResource;
    String name;

    private final URI repository;
    private final Map<URI, XsltExecutable> xslts = new HashMap<>();

    private Configuration(Processor processor, XdmNode document, URI repository) {
        this.processor = processor;
        this.scenariosDocument = document;
        this.repository = repository;
    }

    static Configuration load(Processor processor, Path scenariosFile, Path repositoryDir) throws Exception {
        if (!Files.isRegularFile(scenariosFile)) {
            throw new IllegalStateException("Szenario-Datei nicht gefunden: " + scenariosFile);
        }
        if (!Files.isDirectory(repositoryDir)) {
            throw new IllegalStateException("Repository-Ordner nicht gefunden: " + repositoryDir);
        }
        DocumentBuilder builder = processor.newDocumentBuilder();
        XdmNode doc = builder.build(Inputs.secureSource(scenariosFile));
        URI repo = repositoryDir.toAbsolutePath().normalize().toUri();
        Configuration cfg = new Configuration(processor, doc, repo);
        cfg.compile();
        return cfg;
    }

    private XPathCompiler xpath(Map<String, String> namespaces) {
        XPathCompiler c = processor.newXPathCompiler();
        c.declareNamespace("s", NS_SCENARIOS);
        for (Map.Entry<String, String> e : namespaces.entrySet()) {
            c.declareNamespace(e.getKey(), e.getValue());
        }
        return c;
    }

    private List<XdmNode> select(XdmNode context, String path) throws SaxonApiException {
        List<XdmNode> nodes = new ArrayList<>();
        for (XdmItem item : xpath(new HashMap<>()).evaluate(path, context)) {
            nodes.add((XdmNode) item);
        }
        return nodes;
    }

    private String text(XdmNode context, String path) throws SaxonApiException {
        XdmItem item = xpath(new HashMap<>()).evaluateSingle("string(" + path + ")", context);
        return item == null ? "" : item.getStringValue().trim();
    }

    URI resolve(XdmNode resource) throws SaxonApiException {
        return repository.resolve(text(resource, "s:location"));
    }

    private XsltExecutable xslt(URI location) throws SaxonApiException {
        XsltExecutable x = xslts.get(location);
        if (x == null) {
            XsltCompiler compiler = processor.newXsltCompiler();
            x = compiler.compile(new StreamSource(location.toString()));
            xslts.put(location, x);
        }
        return x;
    }

    private void compileAhead(URI location, Map<URI, FutureTask<XsltExecutable>> sheets) {
        if (!xslts.containsKey(location) && !sheets.containsKey(location)) {
            sheets.put(location, new FutureTask<>(
                    () -> processor.newXsltCompiler().compile(new StreamSource(location.toString()))));
        }
    }

    private void compile() throws Exception {
        name = text(scenariosDocument, "/s:scenarios/s:name");
        for (XdmNode el : select(scenariosDocument, "/s:scenarios/s:scenario")) {
            Scenario sc = new Scenario();
            sc.element = el;
            sc.name = text(el, "s:name");
            sc.namespaces = new LinkedHashMap<>();
            for (XdmNode ns : select(el, "s:namespace")) {
                sc.namespaces.put(ns.getAttributeValue(new net.sf.saxon.s9api.QName("prefix")),
                        ns.getStringValue().trim());
            }
            XPathCompiler xc = xpath(sc.namespaces);
            try {
                sc.match = xc.compile(text(el, "s:match"));
                String accept = text(el, "s:acceptMatch");
                sc.acceptMatch = accept.isEmpty() ? null : xc.compile(accept);
            } catch (SaxonApiException e) {
                throw new IllegalStateException("Szenario \"" + sc.name + "\": ungültiger XPath-Ausdruck: "
                        + e.getMessage(), e);
            }
            sc.schemaResources = select(el, "s:validateWithXmlSchema/s:resource");
            sc.schematronResources = select(el, "s:validateWithSchematron/s:resource");
            sc.reportResource = select(el, "s:createReport/s:resource").get(0);
            scenarios.add(sc);
        }
        if (scenarios.isEmpty()) {
            throw new IllegalStateException("Die Konfiguration enthält kein Szenario.");
        }
        List<XdmNode> fallback = select(scenariosDocument, "/s:scenarios/s:noScenarioReport/s:resource");
        if (!fallback.isEmpty()) {
            noScenarioResource = fallback.get(0);
        }
    }

    /**
     * Compiles what a scenario needs on its first use: a run over one invoice compiles the
     * sheets of one scenario, not of all.
     */
    void prepare(Scenario sc) throws Exception {
        if (sc.report != null) {
            return;
        }
        List<Source> sources = new ArrayList<>();
        for (XdmNode r : sc.schemaResources) {
            sources.add(new StreamSource(resolve(r).toString()));
        }
        // The scenario's sheets compile on threads of their own while the schema is read here:
        // a first check waits for the longest of them, not for their sum.
        Map<URI, FutureTask<XsltExecutable>> sheets = new LinkedHashMap<>();
        for (XdmNode r : sc.schematronResources) {
            compileAhead(resolve(r), sheets);
        }
        compileAhead(resolve(sc.reportResource), sheets);
        for (Map.Entry<URI, FutureTask<XsltExecutable>> sheet : sheets.entrySet()) {
            Thread thread = new Thread(sheet.getValue(), "validator-sheet");
            thread.setDaemon(true);
            thread.start();
        }
        SchemaFactory sf = SchemaFactory.newInstance(XMLConstants.W3C_XML_SCHEMA_NS_URI);
        sf.setFeature(XMLConstants.FEATURE_SECURE_PROCESSING, true);
        sf.setProperty(XMLConstants.ACCESS_EXTERNAL_SCHEMA, "file");
        sf.setProperty(XMLConstants.ACCESS_EXTERNAL_DTD, "file");
        sc.schema = sf.newSchema(sources.toArray(new Source[0]));
        for (Map.Entry<URI, FutureTask<XsltExecutable>> sheet : sheets.entrySet()) {
            try {
                xslts.put(sheet.getKey(), sheet.getValue().get());
            } catch (ExecutionException e) {
                Throwable cause = e.getCause();
                throw cause instanceof Exception ? (Exception) cause : new RuntimeException(cause);
            }
        }
        sc.schematrons = new ArrayList<>();
        for (XdmNode r : sc.schematronResources) {
            sc.schematrons.add(xslt(resolve(r)));
        }
        sc.report = xslt(resolve(sc.reportResource));
    }

    /** The report sheet for documents that no scenario takes, or null when none is configured. */
    XsltExecutable noScenarioReport() throws SaxonApiException {
        if (noScenarioReport == null && noScenarioResource != null) {
            noScenarioReport = xslt(resolve(noScenarioResource));
        }
        return noScenarioReport;
    }

    /** The first scenario whose match expression holds for the document, or null. */
    Scenario match(XdmNode document) throws SaxonApiException {
        for (Scenario sc : scenarios) {
            net.sf.saxon.s9api.XPathSelector s = sc.match.load();
            s.setContextItem(document);
            if (s.effectiveBooleanValue()) {
                return sc;
            }
        }
        return null;
    }
}
