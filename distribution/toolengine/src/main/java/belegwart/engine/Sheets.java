package belegwart.engine;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.concurrent.Callable;

import javax.xml.transform.sax.SAXSource;
import javax.xml.transform.stream.StreamSource;

import org.xml.sax.ContentHandler;

import belegwart.validator.ResidentValidator;
import net.sf.saxon.s9api.Processor;
import net.sf.saxon.s9api.QName;
import net.sf.saxon.s9api.SAXDestination;
import net.sf.saxon.s9api.XdmNode;
import net.sf.saxon.s9api.XdmNodeKind;
import net.sf.saxon.s9api.Xslt30Transformer;
import net.sf.saxon.s9api.XsltExecutable;

/**
 * The visualisation sheets of one folder, each compiled once, on its first use or ahead of it
 * (prefetch) on a background thread. The installed ubl-invoice-xr.xsl hands a document on
 * through transform(), which compiles the target sheet again on every call; here the two UBL
 * sheets are compiled directly and chosen by the root element, as that sheet chooses, and its
 * result is serialised with that sheet's output settings.
 */
final class Sheets {
    static final String NS_CREDIT_NOTE = "urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2";
    static final String NS_INVOICE = "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2";

    static final String UBL_ENTRY = "ubl-invoice-xr.xsl";
    static final String UBL_INVOICE = "ubl-invoice-only-xr.xsl";
    static final String UBL_CREDIT_NOTE = "ubl-creditnote-xr.xsl";
    static final String CII = "cii-xr.xsl";
    static final String HTML = "xrechnung-html.xsl";
    static final String PDF = "xr-pdf.xsl";

    private final Processor processor;
    private final Path xsl;
    // A folder without the dispatching sheet: ubl-invoice-xr.xsl is the UBL sheet itself.
    private final boolean dispatching;
    private final ComputeOnce<String, XsltExecutable> compiled = new ComputeOnce<>();
    private final Intermediates intermediates = new Intermediates();

    Sheets(Processor processor, Path xsl) throws Exception {
        this.processor = processor;
        this.xsl = xsl;
        dispatching = Files.isRegularFile(xsl.resolve(UBL_INVOICE));
        String[] needed = dispatching ? new String[] {UBL_ENTRY, UBL_INVOICE, UBL_CREDIT_NOTE, CII, HTML, PDF}
                : new String[] {UBL_ENTRY, CII, HTML, PDF};
        for (String name : needed) {
            if (!Files.isRegularFile(xsl.resolve(name))) {
                throw new IllegalStateException("Stylesheet nicht gefunden: " + xsl.resolve(name));
            }
        }
    }

    /** The file that compiles for a sheet's name, and the key of its compilation. */
    private String file(String name) {
        return !dispatching && (name.equals(UBL_INVOICE) || name.equals(UBL_CREDIT_NOTE)) ? UBL_ENTRY : name;
    }

    private Callable<XsltExecutable> compilation(String file) {
        return () -> processor.newXsltCompiler().compile(new StreamSource(xsl.resolve(file).toUri().toString()));
    }

    /** The compiled sheet; compiled here unless a background thread is already at it. */
    XsltExecutable sheet(String name) throws Exception {
        String file = file(name);
        long start = System.nanoTime();
        XsltExecutable sheet = compiled.get(file, compilation(file));
        CompilationWaits.note("Stylesheet „" + name + "“", start);
        return sheet;
    }

    /** Starts compiling the named sheets on background threads; their first use waits for them. */
    void prefetch(String... names) {
        for (String name : names) {
            String file = file(name);
            compiled.prefetch(file, compilation(file), Background::run);
        }
    }

    /** The sheets that a document with this root needs for both renderings. */
    static String[] sheetsFor(boolean ubl, boolean creditNote) {
        return ubl ? new String[] {creditNote ? UBL_CREDIT_NOTE : UBL_INVOICE, UBL_ENTRY, HTML, PDF}
                : new String[] {CII, HTML, PDF};
    }

    /** Prefetches the sheets for an invoice whose root element is named by namespace. */
    void prefetchFor(String rootNamespace) {
        if (NS_CREDIT_NOTE.equals(rootNamespace)) {
            prefetch(sheetsFor(true, true));
        } else if (NS_INVOICE.equals(rootNamespace)) {
            prefetch(sheetsFor(true, false));
        } else {
            prefetch(sheetsFor(false, false));
        }
    }

    /**
     * The intermediate document as the first Saxon run writes it into "-xr.xml" and the next runs
     * read it with that file's address. Made once for the HTML and the PDF stage of one invoice.
     */
    XdmNode intermediate(Path invoice, boolean ubl, Path xrFile) throws Exception {
        return intermediates.get(invoice, ubl, () -> makeIntermediate(invoice, ubl, xrFile));
    }

    private XdmNode makeIntermediate(Path invoice, boolean ubl, Path xrFile) throws Exception {
        SAXSource source = ResidentValidator.secureSource(invoice);
        // As the reference validator: a document type declaration is refused outright.
        source.getXMLReader().setFeature("http://apache.org/xml/features/disallow-doctype-decl", true);
        XdmNode doc = processor.newDocumentBuilder().build(source);
        String name = CII;
        String output = CII;
        if (ubl) {
            name = isCreditNote(doc) ? UBL_CREDIT_NOTE : UBL_INVOICE;
            output = UBL_ENTRY;
        }
        // The later stages read the serialised document: its indentation is part of their input.
        ByteArrayOutputStream out = new ByteArrayOutputStream(64 * 1024);
        Xslt30Transformer t = sheet(name).load30();
        t.setBaseOutputURI(xrFile.toUri().toString());
        t.transform(doc.asSource(), sheet(output).load30().newSerializer(out));
        StreamSource bytes = new StreamSource(new ByteArrayInputStream(out.toByteArray()), xrFile.toUri().toString());
        return processor.newDocumentBuilder().build(bytes);
    }

    private static boolean isCreditNote(XdmNode doc) {
        for (XdmNode child : doc.children()) {
            if (child.getNodeKind() == XdmNodeKind.ELEMENT) {
                QName name = child.getNodeName();
                return NS_CREDIT_NOTE.equals(name.getNamespaceURI()) && "CreditNote".equals(name.getLocalName());
            }
        }
        return false;
    }

    void html(XdmNode xr, Path htmlFile) throws Exception {
        try (OutputStream out = Files.newOutputStream(htmlFile)) {
            Xslt30Transformer t = sheet(HTML).load30();
            t.setBaseOutputURI(htmlFile.toUri().toString());
            t.transform(xr.asSource(), t.newSerializer(out));
        }
    }

    /** The FO document, handed to the formatter as it is made. */
    void fo(XdmNode xr, Path foFile, ContentHandler formatter) throws Exception {
        Xslt30Transformer t = sheet(PDF).load30();
        t.setBaseOutputURI(foFile.toUri().toString());
        t.transform(xr.asSource(), new SAXDestination(formatter));
    }

    /** The intermediate document is no longer needed for this invoice. */
    void done(Path invoice) {
        intermediates.forget(invoice);
    }
}
