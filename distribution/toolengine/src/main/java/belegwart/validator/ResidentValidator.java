package belegwart.validator;

import belegwart.engine.CompilationWaits;

import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;

import javax.xml.transform.sax.SAXSource;

import net.sf.saxon.s9api.Processor;
import net.sf.saxon.s9api.SaxonApiException;
import net.sf.saxon.s9api.XdmNode;

/**
 * The validator's own configuration and check, kept for many documents. Lives in the validator's
 * package so that the resident engine calls the very classes of the command-line validator
 * rather than a copy of them.
 */
public final class ResidentValidator {
    private final Configuration cfg;
    private final Path scenarios;
    private final Path repository;

    private ResidentValidator(Configuration cfg, Path scenarios, Path repository) {
        this.cfg = cfg;
        this.scenarios = scenarios;
        this.repository = repository;
    }

    /** Loads a configuration; its scenarios are compiled on first use (or by preloading). */
    public static ResidentValidator load(Processor processor, Path scenarios, Path repository) throws Exception {
        Configuration cfg = Configuration.load(processor, scenarios, repository);
        cfg.noScenarioReport();
        return new ResidentValidator(cfg, scenarios, repository);
    }

    /** Compiles every scenario now. */
    public void preload() throws Exception {
        for (Scenario sc : cfg.scenarios) {
            prepare(sc);
        }
    }

    // The configuration compiles lazily without locking; here threads share it, so compiling
    // is done under its lock, and the lock's release publishes the compiled scenario.
    private void prepare(Scenario sc) throws Exception {
        long start = System.nanoTime();
        synchronized (cfg) {
            cfg.prepare(sc);
        }
        CompilationWaits.note("Regelwerk „" + cfg.name + "“, Szenario „" + sc.name + "“", start);
    }

    /** Compiles the scenario that the document falls under, before the check needs it. */
    private void prepareFor(Path input) throws Exception {
        XdmNode document;
        try {
            document = cfg.processor.newDocumentBuilder().build(Inputs.secureSource(input));
        } catch (SaxonApiException e) {
            return; // the check reports it
        }
        Scenario sc = cfg.match(document);
        if (sc != null) {
            prepare(sc);
        }
    }

    public String name() {
        return cfg.name;
    }

    public int scenarioCount() {
        return cfg.scenarios.size();
    }

    /** What a validation tells, in the words of the validator's console. */
    public static final class Result {
        public boolean accepted;
        public final List<String> lines = new ArrayList<>();
    }

    /**
     * Checks one file and writes its reports into outputDirectory under the validator's names,
     * as "-s S -r R -h -o DIR FILE" would.
     */
    public Result validate(Path input, Path outputDirectory, boolean html) throws Exception {
        List<String> args = new ArrayList<>();
        args.add("-s");
        args.add(scenarios.toString());
        args.add("-r");
        args.add(repository.toString());
        if (html) {
            args.add("-h");
        }
        args.add("-o");
        args.add(outputDirectory.toString());
        args.add(input.toString());
        Options options = Options.parse(args.toArray(new String[0]));
        prepareFor(input);
        Check.Outcome o = new Check(cfg, options).run(input);
        Result r = new Result();
        r.accepted = o.accepted;
        r.lines.add("Prüfe " + input);
        if (o.scenario != null) {
            r.lines.add("  Szenario: " + o.scenario);
            r.lines.add("  XML-Schema: " + (o.schemaErrors == 0 ? "gültig" : o.schemaErrors + " Fehler"));
            r.lines.add("  Schematron: " + (o.schematronErrors + o.schematronWarnings) + " Befunde, davon "
                    + o.schematronWarnings + " als Warnung oder Information markiert");
        } else {
            r.lines.add("  " + o.processingError);
        }
        r.lines.add("  Ergebnis: " + (o.accepted ? "akzeptiert (acceptable)" : "abgelehnt (reject)"));
        r.lines.add("  Bericht: " + o.report);
        for (Path h : o.htmlFiles) {
            r.lines.add("  HTML-Bericht: " + h);
        }
        return r;
    }

    /** The validator's input parsing: no network, no external entities, no DTD loading. */
    public static SAXSource secureSource(Path file) throws Exception {
        return Inputs.secureSource(file);
    }

    public static String engineName() {
        return Check.ENGINE;
    }
}
