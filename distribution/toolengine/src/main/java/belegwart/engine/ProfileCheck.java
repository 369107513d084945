package belegwart.engine;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Locale;
import java.util.Set;

import javax.xml.transform.sax.SAXSource;
import javax.xml.transform.stream.StreamSource;
import javax.xml.validation.Schema;
import javax.xml.validation.SchemaFactory;
import javax.xml.validation.Validator;

import org.xml.sax.ErrorHandler;
import org.xml.sax.SAXParseException;

import belegwart.validator.ResidentValidator;
import net.sf.saxon.s9api.Processor;
import net.sf.saxon.s9api.QName;
import net.sf.saxon.s9api.XdmDestination;
import net.sf.saxon.s9api.XdmNode;
import net.sf.saxon.s9api.XdmNodeKind;
import net.sf.saxon.s9api.XsltExecutable;
import net.sf.saxon.s9api.Xslt30Transformer;

/**
 * A ZUGFeRD 2.x / Factur-X invoice (or a ZUGFeRD 1.0 one) judged by its own profile: the
 * profile's XML Schema, its compiled Schematron and, for EN16931 and BASIC, the CEN rules of
 * EN 16931. A request may instead name the rules file by file: "schema" (an XSD) and "sheets"
 * (compiled Schematron, run in this order); "profile" is then only their name. Each set of rules
 * is compiled on first use and then shared by the threads. Answers the verdict with its findings
 * in the order found.
 */
final class ProfileCheck {
    private static final String SVRL = "http://purl.oclc.org/dsdl/svrl";

    private final Processor processor;
    private final ComputeOnce<String, Rules> rules = new ComputeOnce<>();

    ProfileCheck(Processor processor) {
        this.processor = processor;
    }

    private static final class Rules {
        Schema schema;
        final List<XsltExecutable> schematrons = new ArrayList<>();
    }

    /** The files of a profile below the rules folder, in the layout of their published package. */
    private static Path[] files(Path folder, String profile) {
        switch (profile) {
            case "MINIMUM":
            case "BASIC-WL":
            case "BASIC":
            case "EN16931":
            case "EXTENDED":
                return new Path[] {folder.resolve("schema/ZF_232/" + profile + "/FACTUR-X_" + profile + ".xsd"),
                        folder.resolve("xslt/ZF_232/FACTUR-X_" + profile + ".xslt")};
            case "ZUGFERD1":
                return new Path[] {folder.resolve("schema/ZF_10/ZUGFeRD1p0.xsd"),
                        folder.resolve("xslt/ZUGFeRD_1p0.xslt")};
            default:
                throw new IllegalArgumentException("Unbekanntes Profil: " + profile);
        }
    }

    private Rules load(Path folder, String profile, String cen) throws Exception {
        Path[] f = files(folder, profile);
        List<Path> sheets = new ArrayList<>();
        sheets.add(f[1]);
        if (!cen.isEmpty() && (profile.equals("EN16931") || profile.equals("BASIC"))) {
            sheets.add(Paths.get(cen).toAbsolutePath());
        }
        return load(profile, f[0], sheets);
    }

    private Rules load(String name, Path schema, List<Path> sheets) throws Exception {
        List<Path> all = new ArrayList<>(sheets);
        all.add(0, schema);
        for (Path p : all) {
            if (!Files.isRegularFile(p)) {
                throw new IllegalStateException(
                        "Profilregeln" + (name.isEmpty() ? "" : " (" + name + ")") + " nicht installiert: " + p);
            }
        }
        Rules r = new Rules();
        // The names of XMLConstants' properties, spelt out: the validator's jar on the compile
        // path carries an older javax.xml without them.
        SchemaFactory factory = SchemaFactory.newInstance("http://www.w3.org/2001/XMLSchema");
        factory.setProperty("http://javax.xml.XMLConstants/property/accessExternalDTD", "");
        factory.setProperty("http://javax.xml.XMLConstants/property/accessExternalSchema", "file");
        r.schema = factory.newSchema(schema.toFile());
        for (Path sheet : sheets) {
            r.schematrons.add(processor.newXsltCompiler().compile(new StreamSource(sheet.toUri().toString())));
        }
        return r;
    }

    private Rules rules(Request request) throws Exception {
        String profile = request.profile;
        if (request.schema.isEmpty()) {
            Path folder = Paths.get(request.rules).toAbsolutePath();
            String cen = request.cen;
            return rules.get(folder + "\n" + profile + "\n" + cen, () -> load(folder, profile, cen));
        }
        Path xsd = Paths.get(request.schema).toAbsolutePath();
        List<Path> sheets = sheets(request);
        // NUL cannot occur in a path: the key is unambiguous and never one of a profile's keys,
        // which begin with an absolute folder.
        StringBuilder key = new StringBuilder("\0").append(xsd);
        for (Path p : sheets) {
            key.append('\0').append(p);
        }
        return rules.get(key.toString(), () -> load(profile, xsd, sheets));
    }

    private static List<Path> sheets(Request request) {
        if (request.sheets == null) {
            throw new IllegalArgumentException("Der Auftrag nennt ein Schema, aber keine Liste \"sheets\".");
        }
        List<Path> sheets = new ArrayList<>();
        for (String s : request.sheets) {
            if (s == null || s.isEmpty()) {
                throw new IllegalArgumentException("\"sheets\" enthält einen leeren Eintrag.");
            }
            sheets.add(Paths.get(s).toAbsolutePath());
        }
        return sheets;
    }

    /** Compiles the request's rules now. */
    void preload(Request request) throws Exception {
        rules(request);
    }

    ProfileAnswer check(Request request, Path input) throws Exception {
        Rules r = rules(request);
        ProfileAnswer answer = new ProfileAnswer();
        schemaCheck(r.schema, input, answer);
        if (answer.valid) {
            // Schematron on a document the schema took; duplicates of the CEN rules in the
            // profile's own rules are told once.
            Set<String> seen = new LinkedHashSet<>();
            SAXSource source = ResidentValidator.secureSource(input);
            source.getXMLReader().setFeature("http://apache.org/xml/features/disallow-doctype-decl", true);
            XdmNode doc = processor.newDocumentBuilder().build(source);
            for (XsltExecutable sch : r.schematrons) {
                XdmDestination svrl = new XdmDestination();
                Xslt30Transformer t = sch.load30();
                t.setGlobalContextItem(doc);
                t.applyTemplates(doc, svrl);
                collect(svrl.getXdmNode(), answer, seen);
            }
        }
        return answer;
    }

    private static void schemaCheck(Schema schema, Path input, ProfileAnswer answer) throws Exception {
        Validator v = schema.newValidator();
        try {
            v.setProperty("http://apache.org/xml/properties/locale", Locale.GERMAN);
        } catch (Exception e) {
            // Messages stay in the runtime's language.
        }
        v.setErrorHandler(new ErrorHandler() {
            @Override
            public void warning(SAXParseException e) {
                answer.add(schemaFinding(ProfileFinding.WARNING, e));
            }

            @Override
            public void error(SAXParseException e) {
                answer.add(schemaFinding(ProfileFinding.ERROR, e));
            }

            @Override
            public void fatalError(SAXParseException e) throws SAXParseException {
                answer.add(schemaFinding(ProfileFinding.ERROR, e));
                throw e;
            }
        });
        SAXSource source = ResidentValidator.secureSource(input);
        source.getXMLReader().setFeature("http://apache.org/xml/features/disallow-doctype-decl", true);
        try {
            v.validate(source);
        } catch (SAXParseException e) {
            // Counted by the handler; a document that is not well-formed ends the check here.
        }
    }

    private static ProfileFinding schemaFinding(String level, SAXParseException e) {
        return new ProfileFinding(level, "XSD", "Zeile " + e.getLineNumber() + ", Spalte " + e.getColumnNumber(),
                oneLine(e.getMessage()));
    }

    private static String oneLine(String text) {
        return text == null ? "" : text.replaceAll("\\s+", " ").trim();
    }

    private static void collect(XdmNode node, ProfileAnswer answer, Set<String> seen) {
        for (XdmNode child : node.children()) {
            if (child.getNodeKind() == XdmNodeKind.DOCUMENT || child.getNodeKind() == XdmNodeKind.ELEMENT) {
                QName name = child.getNodeName();
                if (name != null && SVRL.equals(name.getNamespaceURI())
                        && ("failed-assert".equals(name.getLocalName())
                                || "successful-report".equals(name.getLocalName()))) {
                    finding(child, answer, seen);
                } else {
                    collect(child, answer, seen);
                }
            }
        }
    }

    /** "/*:A[namespace-uri()='…'][1]/*:B[…][2]" as "/A[1]/B[2]". */
    static String readablePath(String location) {
        if (location == null) {
            return "";
        }
        return location.replaceAll("\\[namespace-uri\\(\\)='[^']*'\\]", "").replace("*:", "");
    }

    private static void finding(XdmNode n, ProfileAnswer answer, Set<String> seen) {
        String flag = n.getAttributeValue(new QName("flag"));
        String id = n.getAttributeValue(new QName("id"));
        String location = readablePath(n.getAttributeValue(new QName("location")));
        String message = "";
        for (XdmNode c : n.children()) {
            if (c.getNodeKind() == XdmNodeKind.ELEMENT && "text".equals(c.getNodeName().getLocalName())) {
                message = oneLine(c.getStringValue());
            }
        }
        // The Factur-X rules name the EN 16931 rule in front of their text: "[BR-52]-Each …".
        String rule = id == null ? "Profilregel" : id;
        if (message.startsWith("[")) {
            int close = message.indexOf(']');
            if (close > 1) {
                rule = message.substring(1, close);
                message = message.substring(close + 1).replaceFirst("^[-\\s]+", "");
            }
        }
        String level = "warning".equals(flag) ? ProfileFinding.WARNING
                : "information".equals(flag) || "info".equals(flag) ? ProfileFinding.INFORMATION : ProfileFinding.ERROR;
        if (!seen.add(rule + "\n" + location + "\n" + level)) {
            return;
        }
        answer.add(new ProfileFinding(level, rule, location, message));
    }
}
