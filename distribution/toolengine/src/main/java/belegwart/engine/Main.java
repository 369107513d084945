package belegwart.engine;

import java.io.BufferedOutputStream;
import java.io.BufferedReader;
import java.io.FileOutputStream;
import java.io.InputStreamReader;
import java.io.OutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

import org.apache.fop.apps.FOUserAgent;
import org.apache.fop.apps.Fop;
import org.apache.fop.apps.FopFactory;
import org.apache.fop.apps.MimeConstants;

import belegwart.validator.ResidentValidator;
import net.sf.saxon.lib.Feature;
import net.sf.saxon.s9api.Processor;
import net.sf.saxon.s9api.XdmNode;

/**
 * The resident tool engine: validation, HTML and PDF rendering for many invoices in one Java
 * process. Requests come on standard input, one JSON object per line with an "id"; each answer
 * is one line on standard output with the same id, in the order the requests finish. Rule sets
 * and style sheets are compiled on their first use (or a "preload") and then shared by the
 * worker threads. Only the parent that started the engine can reach it: there is no port.
 * The parent enforces the time limit per request by ending the whole process.
 */
public final class Main {
    static final String NAME = "Belegwart-Engine 1";

    private final Processor processor = new Processor(false);
    private final FopFactory fopFactory;
    private final ComputeOnce<String, ResidentValidator> ruleSets = new ComputeOnce<>();
    private final ComputeOnce<String, Sheets> sheetSets = new ComputeOnce<>();
    private final PrintStream protocol;
    private final ProfileCheck profiles = new ProfileCheck(processor);
    private final PdfaCheck pdfa = new PdfaCheck();

    private Main(PrintStream protocol) {
        this.protocol = protocol;
        // Without loop lifting the UBL visualisation sheet compiles in half the CPU time (3.5 s
        // against 1.8 s), and no sheet or rule set runs measurably slower (measured on a
        // 1,000-line invoice); a first check waits for that compilation.
        processor.setConfigurationProperty(Feature.OPTIMIZATION_LEVEL, "-l");
        // The FOP command line resolves relative references against its working folder.
        fopFactory = FopFactory.newInstance(Paths.get("").toAbsolutePath().toUri());
    }

    public static void main(String[] args) throws Exception {
        int jobs = 1;
        for (int i = 0; i < args.length; ++i) {
            if (args[i].equals("--jobs") && i + 1 < args.length) {
                jobs = Math.max(1, Math.min(64, Integer.parseInt(args[++i])));
            } else if (args[i].equals("--help")) {
                System.out.println(NAME + ": liest Aufträge als JSON-Zeilen von der Standardeingabe.");
                System.out.println("Aufruf: java -jar belegwart-engine.jar [--jobs N]");
                return;
            } else {
                System.err.println("Unbekannte Option: " + args[i]);
                System.exit(2);
            }
        }
        // Standard output belongs to the protocol; whatever the tools print goes to standard error.
        PrintStream protocol = new PrintStream(new FileOutputStream(java.io.FileDescriptor.out), false, "UTF-8");
        System.setOut(System.err);
        new Main(protocol).serve(jobs);
    }

    private void serve(int jobs) throws Exception {
        ExecutorService pool = Executors.newFixedThreadPool(jobs);
        Map<String, Object> ready = new LinkedHashMap<>();
        ready.put("ready", Boolean.TRUE);
        ready.put("engine", NAME);
        ready.put("validator", ResidentValidator.engineName());
        ready.put("saxon", processor.getSaxonProductVersion());
        ready.put("jobs", jobs);
        answer(ready);
        BufferedReader in = new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8));
        try {
            String line;
            while ((line = in.readLine()) != null) {
                if (line.trim().isEmpty()) {
                    continue;
                }
                final String text = line;
                pool.execute(() -> answer(handle(text)));
            }
        } finally {
            ParentGone.stopWork();
        }
    }

    private void answer(Map<String, Object> fields) {
        String line = Json.object(fields);
        synchronized (protocol) {
            protocol.print(line);
            protocol.print('\n');
            protocol.flush();
        }
    }

    private Map<String, Object> handle(String text) {
        Map<String, Object> reply = new LinkedHashMap<>();
        List<String> output = new ArrayList<>();
        long start = System.nanoTime();
        CompilationWaits.begin();
        try {
            Map<String, Object> request = Json.parseObject(text);
            reply.put("id", str(request, "id", ""));
            String op = str(request, "op", "");
            switch (op) {
                case "validate":
                    prefetchSheets(request);
                    reply.put("validate", validate(request, output));
                    break;
                case "html":
                    render(request, true, false, reply, output);
                    break;
                case "pdf":
                    render(request, false, true, reply, output);
                    break;
                case "all":
                    prefetchSheets(request);
                    reply.put("validate", validate(request, output));
                    render(request, true, true, reply, output);
                    break;
                case "profile":
                    profiles.check(request, file(request), reply);
                    break;
                case "pdfa":
                    pdfa.check(file(request).toFile(), bool(request, "undeclared"), reply);
                    break;
                case "preload":
                    if (!str(request, "profile", "").isEmpty() || !str(request, "schema", "").isEmpty()) {
                        profiles.preload(request);
                    }
                    if (!str(request, "scenarios", "").isEmpty()) {
                        ruleSet(request).preload();
                    }
                    if (!str(request, "visualization", "").isEmpty()) {
                        sheets(request);
                    }
                    break;
                case "ping":
                    break;
                default:
                    throw new IllegalArgumentException("Unbekannter Auftrag: " + op);
            }
            reply.put("ok", Boolean.TRUE);
        } catch (Throwable e) {
            reply.put("ok", Boolean.FALSE);
            reply.put("error", describe(e));
            output.add("Fehler: " + describe(e));
            if (e instanceof OutOfMemoryError) {
                // The parent sees the end and starts a fresh engine.
                Runtime.getRuntime().halt(3);
            }
        }
        reply.put("ms", (System.nanoTime() - start) / 1000000);
        // First, so that the tool's own last line stays the last one (the reason of a failure).
        output.addAll(0, CompilationWaits.taken());
        reply.put("output", output);
        return reply;
    }

    private static String describe(Throwable e) {
        Throwable t = e;
        while ((t instanceof ExecutionException || t.getCause() != null && t.getMessage() == null)
                && t.getCause() != null) {
            t = t.getCause();
        }
        return t.getMessage() == null ? t.toString() : t.getMessage();
    }

    private static String str(Map<String, Object> m, String key, String fallback) {
        Object v = m.get(key);
        return v instanceof String ? (String) v : fallback;
    }

    private static boolean bool(Map<String, Object> m, String key) {
        return Boolean.TRUE.equals(m.get(key));
    }

    private static Path file(Map<String, Object> request) {
        String f = str(request, "file", "");
        if (f.isEmpty()) {
            throw new IllegalArgumentException("Der Auftrag nennt keine Datei.");
        }
        return Paths.get(f).toAbsolutePath();
    }

    /** The "I with suffix s" of the tool runs: the extension replaced, or s appended. */
    static Path withSuffix(Path invoice, String suffix) {
        String name = invoice.getFileName().toString();
        int dot = name.lastIndexOf('.');
        return invoice.resolveSibling((dot >= 0 ? name.substring(0, dot) : name) + suffix);
    }

    private ResidentValidator ruleSet(Map<String, Object> request) throws Exception {
        Path scenarios = Paths.get(str(request, "scenarios", "")).toAbsolutePath();
        Path repository = Paths.get(str(request, "repository", "")).toAbsolutePath();
        return ruleSets.get(scenarios + "\n" + repository,
                () -> ResidentValidator.load(processor, scenarios, repository));
    }

    private Sheets sheets(Map<String, Object> request) throws Exception {
        Path xsl = Paths.get(str(request, "visualization", "")).toAbsolutePath();
        return sheetSets.get(xsl.toString(), () -> new Sheets(processor, xsl));
    }

    private boolean validate(Map<String, Object> request, List<String> output) throws Exception {
        Path input = file(request);
        ResidentValidator v;
        try {
            v = ruleSet(request);
        } catch (Exception e) {
            output.add("Fehler in der Konfiguration " + str(request, "scenarios", "") + ": " + describe(e));
            return false;
        }
        try {
            ResidentValidator.Result r = v.validate(input, input.getParent(), true);
            output.addAll(r.lines);
            return r.accepted;
        } catch (Exception e) {
            output.add("  Fehler bei der Verarbeitung: " + e);
            return false;
        }
    }

    /** HTML and/or PDF from one intermediate document, written where the tool runs write them. */
    private void render(Map<String, Object> request, boolean toHtml, boolean toPdf, Map<String, Object> reply,
            List<String> output) throws Exception {
        Path input = file(request);
        boolean ubl = bool(request, "ubl");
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
            output.add("Fehler bei der Transformation: " + describe(e));
            if (toHtml) {
                reply.put("html", Boolean.FALSE);
            }
            if (toPdf) {
                reply.put("pdf", Boolean.FALSE);
            }
            return;
        }
        if (toHtml) {
            try {
                s.html(xr, withSuffix(input, "-.html"));
                reply.put("html", Boolean.TRUE);
            } catch (Exception e) {
                output.add("Fehler bei der HTML-Darstellung: " + describe(e));
                reply.put("html", Boolean.FALSE);
            }
        }
        if (toPdf) {
            // The PDF is the last stage that reads the intermediate document.
            s.done(input);
            try {
                writePdf(s, xr, withSuffix(input, "-.fo"), withSuffix(input, "-.pdf"));
                reply.put("pdf", Boolean.TRUE);
            } catch (Exception e) {
                output.add("Fehler bei der PDF-Darstellung: " + describe(e));
                reply.put("pdf", Boolean.FALSE);
            }
        }
    }

    /** Starts compiling the sheets that the file's renderings will need while it is validated. */
    private void prefetchSheets(Map<String, Object> request) {
        if (str(request, "visualization", "").isEmpty()) {
            return;
        }
        try {
            String root = RootElement.namespace(file(request));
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
