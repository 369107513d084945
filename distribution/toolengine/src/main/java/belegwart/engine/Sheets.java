package belegwart.engine;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;

import javax.xml.transform.sax.SAXSource;
import javax.xml.transform.stream.StreamSource;

import belegwart.validator.ResidentValidator;
import net.sf.saxon.s9api.Processor;
import net.sf.saxon.s9api.QName;
import net.sf.saxon.s9api.XdmNode;
import net.sf.saxon.s9api.XdmNodeKind;
import net.sf.saxon.s9api.Xslt30Transformer;
import net.sf.saxon.s9api.XsltCompiler;
import net.sf.saxon.s9api.XsltExecutable;

/**
 * The visualisation sheets of one folder, compiled once. The installed ubl-invoice-xr.xsl hands a
 * document on through transform(), which compiles the target sheet again on every call; here the
 * two UBL sheets are compiled directly and chosen by the root element, as that sheet chooses,
 * and its result is serialised with that sheet's output settings.
 */
final class Sheets {
    static final String NS_CREDIT_NOTE = "urn:oasis:names:specification:ubl:schema:xsd:CreditNote-2";

    private final Processor processor;
    private final XsltExecutable ublEntry;
    private final XsltExecutable ublInvoice;
    private final XsltExecutable ublCreditNote;
    private final XsltExecutable cii;
    private final XsltExecutable html;
    private final XsltExecutable pdf;

    Sheets(Processor processor, Path xsl) throws Exception {
        this.processor = processor;
        Path entry = xsl.resolve("ubl-invoice-xr.xsl");
        Path invoiceOnly = xsl.resolve("ubl-invoice-only-xr.xsl");
        XsltCompiler c = processor.newXsltCompiler();
        ublEntry = compile(c, entry);
        if (Files.isRegularFile(invoiceOnly)) {
            ublInvoice = compile(c, invoiceOnly);
            ublCreditNote = compile(c, xsl.resolve("ubl-creditnote-xr.xsl"));
        } else {
            // A folder without the dispatching sheet: ubl-invoice-xr.xsl is the sheet itself.
            ublInvoice = ublEntry;
            ublCreditNote = ublEntry;
        }
        cii = compile(c, xsl.resolve("cii-xr.xsl"));
        html = compile(c, xsl.resolve("xrechnung-html.xsl"));
        pdf = compile(c, xsl.resolve("xr-pdf.xsl"));
    }

    private static XsltExecutable compile(XsltCompiler c, Path sheet) throws Exception {
        if (!Files.isRegularFile(sheet)) {
            throw new IllegalStateException("Stylesheet nicht gefunden: " + sheet);
        }
        return c.compile(new StreamSource(sheet.toUri().toString()));
    }

    /**
     * The intermediate document as the first Saxon run writes it into "-xr.xml": the bytes, to be
     * read again by the HTML and the PDF stage with that file's address.
     */
    byte[] intermediate(Path invoice, boolean ubl, Path xrFile) throws Exception {
        SAXSource source = ResidentValidator.secureSource(invoice);
        // As the reference validator: a document type declaration is refused outright.
        source.getXMLReader().setFeature("http://apache.org/xml/features/disallow-doctype-decl", true);
        XdmNode doc = processor.newDocumentBuilder().build(source);
        XsltExecutable sheet = cii;
        XsltExecutable output = cii;
        if (ubl) {
            sheet = isCreditNote(doc) ? ublCreditNote : ublInvoice;
            output = ublEntry;
        }
        ByteArrayOutputStream out = new ByteArrayOutputStream(64 * 1024);
        Xslt30Transformer t = sheet.load30();
        t.setBaseOutputURI(xrFile.toUri().toString());
        t.transform(doc.asSource(), output.load30().newSerializer(out));
        return out.toByteArray();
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

    void html(byte[] xr, Path xrFile, Path htmlFile) throws Exception {
        try (OutputStream out = Files.newOutputStream(htmlFile)) {
            run(html, xr, xrFile, htmlFile, out);
        }
    }

    byte[] fo(byte[] xr, Path xrFile, Path foFile) throws Exception {
        ByteArrayOutputStream out = new ByteArrayOutputStream(256 * 1024);
        run(pdf, xr, xrFile, foFile, out);
        return out.toByteArray();
    }

    private static void run(XsltExecutable sheet, byte[] xr, Path xrFile, Path target, OutputStream out)
            throws Exception {
        Xslt30Transformer t = sheet.load30();
        t.setBaseOutputURI(target.toUri().toString());
        t.transform(new StreamSource(new ByteArrayInputStream(xr), xrFile.toUri().toString()), t.newSerializer(out));
    }
}
