package belegwart.engine;

import java.io.BufferedReader;
import java.io.FileOutputStream;
import java.io.InputStreamReader;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.List;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

import com.fasterxml.jackson.databind.JsonNode;

import belegwart.validator.ResidentValidator;
import net.sf.saxon.lib.Feature;
import net.sf.saxon.s9api.Processor;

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
    private final Renderings renderings;
    private final ComputeOnce<String, ResidentValidator> ruleSets = new ComputeOnce<>();
    private final PrintStream protocol;
    private final ProfileCheck profiles = new ProfileCheck(processor);
    private final PdfaCheck pdfa = new PdfaCheck();

    private Main(PrintStream protocol) {
        this.protocol = protocol;
        // Without loop lifting the UBL visualisation sheet compiles in half the CPU time (3.5 s
        // against 1.8 s), and no sheet or rule set runs measurably slower (measured on a
        // 1,000-line invoice); a first check waits for that compilation.
        processor.setConfigurationProperty(Feature.OPTIMIZATION_LEVEL, "-l");
        renderings = new Renderings(processor);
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
        answer(new Ready(NAME, ResidentValidator.engineName(), processor.getSaxonProductVersion(), jobs));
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

    private void answer(Object message) {
        String line = Json.line(message);
        synchronized (protocol) {
            protocol.print(line);
            protocol.print('\n');
            protocol.flush();
        }
    }

    private Reply handle(String text) {
        Reply reply = new Reply();
        long start = System.nanoTime();
        CompilationWaits.begin();
        try {
            JsonNode tree = Json.tree(text);
            reply.id = Json.id(tree);
            Request request = Json.request(tree);
            switch (request.op) {
                case "validate":
                    renderings.prefetch(request);
                    reply.validate = validate(request, reply.output);
                    break;
                case "html":
                    renderings.render(request, true, false, reply);
                    break;
                case "pdf":
                    renderings.render(request, false, true, reply);
                    break;
                case "all":
                    renderings.prefetch(request);
                    reply.validate = validate(request, reply.output);
                    renderings.render(request, true, true, reply);
                    break;
                case "profile":
                    reply.profile = profiles.check(request, request.file());
                    break;
                case "pdfa":
                    reply.pdfa = pdfa.check(request.file().toFile(), request.undeclared);
                    break;
                case "preload":
                    if (!request.profile.isEmpty() || !request.schema.isEmpty()) {
                        profiles.preload(request);
                    }
                    if (!request.scenarios.isEmpty()) {
                        ruleSet(request).preload();
                    }
                    if (!request.visualization.isEmpty()) {
                        renderings.sheets(request);
                    }
                    break;
                case "ping":
                    break;
                default:
                    throw new IllegalArgumentException("Unbekannter Auftrag: " + request.op);
            }
            reply.ok = true;
        } catch (Throwable e) {
            reply.ok = false;
            reply.error = describe(e);
            reply.output.add("Fehler: " + describe(e));
            if (e instanceof OutOfMemoryError) {
                // The parent sees the end and starts a fresh engine.
                Runtime.getRuntime().halt(3);
            }
        }
        reply.ms = (System.nanoTime() - start) / 1000000;
        // First, so that the tool's own last line stays the last one (the reason of a failure).
        reply.output.addAll(0, CompilationWaits.taken());
        return reply;
    }

    /** The message of a failure, from its cause where it says nothing itself. */
    static String describe(Throwable e) {
        Throwable t = e;
        while ((t instanceof ExecutionException || t.getCause() != null && t.getMessage() == null)
                && t.getCause() != null) {
            t = t.getCause();
        }
        return t.getMessage() == null ? t.toString() : t.getMessage();
    }

    private ResidentValidator ruleSet(Request request) throws Exception {
        Path scenarios = Paths.get(request.scenarios).toAbsolutePath();
        Path repository = Paths.get(request.repository).toAbsolutePath();
        return ruleSets.get(scenarios + "\n" + repository, () -> ResidentValidator.load(processor, scenarios, repository));
    }

    private boolean validate(Request request, List<String> output) throws Exception {
        Path input = request.file();
        ResidentValidator v;
        try {
            v = ruleSet(request);
        } catch (Exception e) {
            output.add("Fehler in der Konfiguration " + request.scenarios + ": " + describe(e));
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

}
