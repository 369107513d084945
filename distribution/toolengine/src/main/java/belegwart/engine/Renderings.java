package belegwart.engine;

import java.io.BufferedOutputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.List;

import org.apache.fop.apps.FOUserAgent;
import org.apache.fop.apps.Fop;
import org.apache.fop.apps.FopFactory;
import org.apache.fop.apps.MimeConstants;

import net.sf.saxon.s9api.Processor;
import net.sf.saxon.s9api.XdmNode;

/**
 * The HTML and PDF renderings of invoices, with the visualisation sheets of each folder compiled
 * once and one FOP factory for all.
 */
final class Renderings {
    private final Processor processor;
    private final FopFactory fopFactory;
    private final ComputeOnce<String, Sheets> sheetSets = new ComputeOnce<>();

    Renderings(Processor processor) {
        this.processor = processor;
        // The FOP command line resolves relative references against its working folder.
        fopFactory = FopFactory.newInstance(Paths.get("").toAbsolutePath().toUri());
    }

    /** The "I with suffix s" of the tool runs: the extension replaced, or s appended. */
    static Path withSuffix(Path invoice, String suffix) {
        String name = invoice.getFileName().toString();
        int dot = name.lastIndexOf('.');
        return invoice.resolveSibling((dot >= 0 ? name.substring(0, dot) : name) + suffix);
    }

    Sheets sheets(Request request) throws Exception {
        Path xsl = Paths.get(request.visualization).toAbsolutePath();
        return sheetSets.get(xsl.toString(), () -> new Sheets(processor, xsl));
    }

    /** HTML and/or PDF from one intermediate document, written where the tool runs write them. */
    void render(Request request, boolean toHtml, boolean toPdf, Reply reply) throws Exception {
        Path input = request.file();
        boolean ubl = request.ubl;
        List<String> output = reply.output;
        Path xrFile = withSuffix(input, "-xr.xml");
        Sheets s = sheets(request);
        if (toHtml && !toPdf) {
            // The PDF stage follows: its sheet compiles meanwhile.
            s.prefetch(Sheets.PDF);
        }
        XdmNode xr;
        try {
            xr = s.intermediate(input, ubl, xrFile);
        } catch (Exception e) {
            output.add("Fehler bei der Transformation: " + Main.describe(e));
            if (toHtml) {
                reply.html = false;
            }
            if (toPdf) {
                reply.pdf = false;
            }
            return;
        }
        if (toHtml) {
            try {
                s.html(xr, withSuffix(input, "-.html"));
                reply.html = true;
            } catch (Exception e) {
                output.add("Fehler bei der HTML-Darstellung: " + Main.describe(e));
                reply.html = false;
            }
        }
        if (toPdf) {
            // The PDF is the last stage that reads the intermediate document.
            s.done(input);
            try {
                writePdf(s, xr, withSuffix(input, "-.fo"), withSuffix(input, "-.pdf"));
                reply.pdf = true;
            } catch (Exception e) {
                output.add("Fehler bei der PDF-Darstellung: " + Main.describe(e));
                reply.pdf = false;
            }
        }
    }

    /** Starts compiling the sheets that the file's renderings will need while it is validated. */
    void prefetch(Request request) {
        if (request.visualization.isEmpty()) {
            return;
        }
        try {
            String root = RootElement.namespace(request.file());
            if (root != null) {
                sheets(request).prefetchFor(root);
            }
        } catch (Exception e) {
            // The rendering reports it.
        }
    }

    private void writePdf(Sheets s, XdmNode xr, Path foFile, Path pdfFile) throws Exception {
        boolean done = false;
        try (OutputStream out = new BufferedOutputStream(Files.newOutputStream(pdfFile))) {
            FOUserAgent agent = fopFactory.newFOUserAgent();
            agent.getEventBroadcaster().addEventListener(new FormatterMessages());
            Fop fop = fopFactory.newFop(MimeConstants.MIME_PDF, agent, out);
            // The FO document goes to the formatter as it is made, not serialised and read again.
            s.fo(xr, foFile, fop.getDefaultHandler());
            done = true;
        } finally {
            if (!done) {
                Files.deleteIfExists(pdfFile);
            }
        }
    }

}
