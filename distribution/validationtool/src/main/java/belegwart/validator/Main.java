package belegwart.validator;

import java.io.IOException;
import java.io.PrintStream;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

import net.sf.saxon.s9api.Processor;

/** Entry point: checks every given file (or every *.xml of a given folder) against the scenarios. */
public final class Main {
    static final int EXIT_USAGE = 254;
    static final int EXIT_CONFIGURATION = 255;

    private Main() {
    }

    public static void main(String[] args) {
        System.exit(run(args, System.out, System.err));
    }

    static int run(String[] args, PrintStream out, PrintStream err) {
        Options options;
        try {
            options = Options.parse(args);
        } catch (IllegalArgumentException e) {
            err.println("Fehler: " + e.getMessage());
            Options.usage(err);
            return EXIT_USAGE;
        }
        if (options.help) {
            out.println(Check.ENGINE);
            Options.usage(out);
            return 0;
        }
        if (options.version) {
            out.println(Check.ENGINE + ", " + new Processor(false).getSaxonProductVersion());
            return 0;
        }
        long start = System.currentTimeMillis();
        Configuration cfg;
        try {
            cfg = Configuration.load(new Processor(false), options.scenarios, options.repository);
        } catch (Exception e) {
            err.println("Fehler in der Konfiguration " + options.scenarios + ": " + e.getMessage());
            return EXIT_CONFIGURATION;
        }
        if (!Files.isDirectory(options.outputDirectory)) {
            err.println("Fehler: Ausgabeordner nicht gefunden: " + options.outputDirectory);
            return EXIT_USAGE;
        }
        out.println("Konfiguration: " + cfg.name + " (" + cfg.scenarios.size() + " Szenarien), geladen in "
                + (System.currentTimeMillis() - start) + " ms");

        List<Path> inputs = new ArrayList<>();
        for (Path p : options.inputs) {
            if (Files.isDirectory(p)) {
                List<Path> inDir = new ArrayList<>();
                try (DirectoryStream<Path> ds = Files.newDirectoryStream(p, "*.xml")) {
                    for (Path f : ds) {
                        inDir.add(f);
                    }
                } catch (IOException e) {
                    err.println("Fehler: Ordner nicht lesbar: " + p);
                }
                Collections.sort(inDir);
                inputs.addAll(inDir);
            } else {
                inputs.add(p);
            }
        }

        int rejected = 0;
        Check check = new Check(cfg, options);
        for (Path input : inputs) {
            out.println("Prüfe " + input);
            if (!Files.isRegularFile(input) || !Files.isReadable(input)) {
                out.println("  Fehler: Datei nicht gefunden oder nicht lesbar");
                ++rejected;
                continue;
            }
            try {
                Check.Outcome o = check.run(input);
                if (o.scenario != null) {
                    out.println("  Szenario: " + o.scenario);
                    out.println("  XML-Schema: " + (o.schemaErrors == 0 ? "gültig" : o.schemaErrors + " Fehler"));
                    out.println("  Schematron: " + (o.schematronErrors + o.schematronWarnings) + " Befunde, davon "
                            + o.schematronWarnings + " von der Regel als Warnung oder Information markiert");
                    out.println("  Befunde nach Prüfszenario: " + o.errors + " Fehler, " + o.warnings + " Warnungen, "
                            + o.informations + " Informationen");
                } else {
                    out.println("  " + o.processingError);
                }
                out.println("  Ergebnis: " + (o.accepted ? "akzeptiert (acceptable)" : "abgelehnt (reject)"));
                out.println("  Bericht: " + o.report);
                for (Path h : o.htmlFiles) {
                    out.println("  HTML-Bericht: " + h);
                }
                if (!o.accepted) {
                    ++rejected;
                }
            } catch (Exception e) {
                out.println("  Fehler bei der Verarbeitung: " + e);
                ++rejected;
            }
        }
        out.println("Geprüft: " + inputs.size() + ", akzeptiert: " + (inputs.size() - rejected) + ", abgelehnt: "
                + rejected + " (" + (System.currentTimeMillis() - start) + " ms)");
        return Math.min(rejected, 253);
    }
}
